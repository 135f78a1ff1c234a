/*
 * Collects test classes in a registry during static initialisation, then runs them one after
 * another from a single main(). run() calls the start hooks, picks the classes, splits the
 * arguments into options and functions, rejects unknown names and calls qExec once per class. With
 * several classes, each output file is redirected to a temporary piece per class, and the pieces
 * are joined at the end. add() and atStart() have to be called before run(), which reads both
 * lists.
 */
#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A local static is built on first use, so registering from another source file works whatever
// order the static initialisers run in.
QList<std::pair<const char *, testmain::Factory>> &registry()
{
    static QList<std::pair<const char *, testmain::Factory>> all;
    return all;
}

// Qt Test options followed by a value.
bool takesValue(const QString &option)
{
    // Without this list run() would take the 5 of "-maxwarnings 5" for a function name, as it does
    // not start with '-'.
    static const QStringList withValue {u"-o"_s, u"-maxwarnings"_s, u"-eventdelay"_s, u"-keydelay"_s,
        u"-mousedelay"_s, u"-iterations"_s, u"-median"_s, u"-minimumvalue"_s, u"-minimumtotal"_s,
        u"-repeat"_s, u"-perfcounter"_s, u"-callgrindlogfile"_s};
    return withValue.contains(option);
}

// The test functions of a class, as Qt Test finds them.
QStringList testFunctions(const QMetaObject *meta)
{
    static const QStringList special {u"initTestCase"_s, u"cleanupTestCase"_s, u"init"_s, u"cleanup"_s};
    QStringList out;
    // methodOffset() leaves out inherited slots; the filter keeps private slots without parameters
    // that are neither fixture nor data functions.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private
            || m.parameterCount() != 0 || special.contains(name) || name.endsWith(u"_data"_s))
            continue;
        out << name;
    }
    return out;
}

QList<std::function<void()>> &startHooks()
{
    static QList<std::function<void()>> all;
    return all;
}

} // namespace

QString testmain::sourcePath(const QString &relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
        + QString::fromUtf8(SPURWERK_SOURCE_FROM_TESTS) + u'/' + relative);
}

int testmain::atStart(std::function<void()> hook)
{
    startHooks().append(std::move(hook));
    return int(startHooks().size());
}

// The return value gives the macro's static something to be initialised with, which is what makes
// the call happen before main().
int testmain::add(const char *name, Factory factory)
{
    registry().append({name, std::move(factory)});
    return int(registry().size());
}

int testmain::run()
{
    for (const std::function<void()> &hook : startHooks())
        hook();
    QStringList args = QCoreApplication::arguments();
    QList<std::pair<const char *, Factory>> selected = registry();
    // A first argument that names no class stays in args and counts as a function name, with all
    // classes still selected.
    if (args.size() > 1 && !args.at(1).startsWith(u'-')) {
        for (const auto &entry : registry())
            if (args.at(1) == QLatin1String(entry.first))
                selected = {entry};
        if (selected.size() == 1 && args.at(1) == QLatin1String(selected.first().first))
            args.removeAt(1);
    }

    QStringList options, functions;
    for (int i = 1; i < args.size(); ++i) {
        if (!args.at(i).startsWith(u'-')) {
            functions << args.at(i);
            continue;
        }
        options << args.at(i);
        if (takesValue(args.at(i)) && i + 1 < args.size())
            options << args.at(++i);
    }

    if (options.contains(u"-functions"_s)) {
        for (const auto &[name, factory] : selected)
            for (const QString &f : testFunctions(factory()->metaObject()))
                printf("%s()\n", qPrintable(f));
        return 0;
    }

    // With several classes each writes its -o files apart; they are joined at the end.
    QTemporaryDir parts;
    struct Output
    {
        int index; // of the value in options
        QString file;
        QString format;
        QStringList pieces;
    };
    QList<Output> outputs;
    if (selected.size() > 1)
        for (int i = 0; i + 1 < options.size(); ++i)
            if (options.at(i) == u"-o"_s) {
                // "out.xml,junitxml" gives out.xml and junitxml, and a value without a comma means
                // txt. "-" is standard output and is left for each class to write directly.
                const QString value = options.at(i + 1);
                const qsizetype comma = value.lastIndexOf(u',');
                const QString file = comma < 0 ? value : value.left(comma);
                if (file != u"-"_s)
                    outputs << Output {i + 1, file, comma < 0 ? u"txt"_s : value.mid(comma + 1), {}};
            }

    // A function no selected class has is an error, as it is for Qt Test's own main().
    QStringList unknown = functions;
    for (const auto &[name, factory] : selected) {
        const QStringList own = testFunctions(factory()->metaObject());
        // "bests:pause" and "bests()" both reduce to bests before the comparison; a name leaves
        // unknown once one class has it.
        unknown.removeIf(
            [&own](const QString &f) { return own.contains(f.section(u':', 0, 0).section(u'(', 0, 0)); });
    }
    if (!unknown.isEmpty()) {
        for (const QString &f : unknown)
            fprintf(stderr, "Unknown test function: '%s'. Possible matches are listed by -functions.\n",
                qPrintable(f));
        return 1;
    }

    int failed = 0;
    int n = 0;
    for (const auto &[name, factory] : selected) {
        std::unique_ptr<QObject> test = factory();
        const QStringList own = testFunctions(test->metaObject());
        QStringList mine;
        for (const QString &f : functions)
            if (own.contains(f.section(u':', 0, 0).section(u'(', 0, 0)))
                mine << f;
        // qExec without function names runs every test, so a class with none of the wanted ones
        // has to be skipped.
        if (!functions.isEmpty() && mine.isEmpty())
            continue;
        QStringList runArgs = options;
        for (qsizetype k = 0; k < outputs.size(); ++k) {
            Output &o = outputs[k];
            // n counts the classes that run and k the outputs, so the second class's first output
            // goes to 1-0 and overwrites no other piece.
            o.pieces << parts.filePath(u"%1-%2"_s.arg(n).arg(k));
            runArgs[o.index] = o.pieces.last() + u',' + o.format;
        }
        ++n;
        failed += QTest::qExec(test.get(), QStringList {args.first()} + runArgs + mine);
    }

    for (const Output &o : outputs) {
        QByteArray joined;
        const bool junit = o.format == u"junitxml"_s;
        for (const QString &piece : o.pieces) {
            QFile f(piece);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QByteArray text = f.readAll();
            // An XML declaration may stand only at the start of a document, so each piece loses
            // its own and the joined file gets a single one.
            if (junit && text.startsWith("<?xml"))
                text = text.mid(text.indexOf('\n') + 1);
            joined += text;
        }
        if (junit)
            joined
                = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<testsuites>\n" + joined + "</testsuites>\n";
        QFile out(o.file);
        if (!out.open(QIODevice::WriteOnly) || out.write(joined) != joined.size())
            qWarning("cannot write %s", qPrintable(o.file));
    }
    // Reduced to 0 or 1 because many systems keep only eight bits of an exit status, where 256
    // failures would read as success.
    return failed == 0 ? 0 : 1;
}
