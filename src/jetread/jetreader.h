#pragma once
// Reads the named tables (matched without regard to case) of an old Jet diary with libmdb.

#include "data/jetstream.h"

#include <QStringList>

namespace jetreader {
jetstream::Outcome read(const QString &path, const QStringList &tableNames);
}
