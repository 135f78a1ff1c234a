#pragma once
// A file of the source tree, found from the test executable: no absolute path is compiled in,
// so the same objects serve every clone (and ccache finds them).

#include <QString>

QString sourcePath(const QString &relative);
