/*
 * Tests CompoundFile and ValueStream: the encoding of string values and the refusal of damaged
 * lengths, a create/commit/open round trip that includes a 12 MB stream and a save through
 * openOrCreate, the exclusive hold on an open file within and across processes, parsing of damaged
 * and truncated bytes, and reading of the written file by libgsf's gsf tool and Python's olefile.
 * init gives each test a fresh TestEnvironment for its paths, and cleanup drops it. main doubles
 * as the child process that exclusiveOpen starts, selected by "--child-open path".
 */
#include "platform/compoundfile.h"
#include "testenvironment.h"
#include "platform/valuestream.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

class TestStorage : public QObject
{
    Q_OBJECT

    // 12 MB of text, no two neighbouring megabytes alike.
    static QString bigValue()
    {
        QString value;
        value.reserve(6 << 20);
        // The loop stops once at least 6 Mi characters are reached, so the last number may run a
        // few characters past; the value is the same on every call, which the comparisons of the
        // Big stream rely on.
        for (int i = 0; value.size() < (6 << 20); ++i)
            value += QString::number(i) + u' ';
        return value;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void valueEncodingAndDamagedLengths()
    {
        ValueStream out;
        out.writeString(QStringLiteral("ab"));
        out.writeString(QString());
        out.writeString(QStringLiteral("ü\u00A4"));
        // Each value starts with a 2-byte tag (8 for a string) and a 4-byte little-endian byte
        // count, then UTF-16LE text: "ab" is 2 + 4 + 4 = 10 bytes.
        QCOMPARE(out.data().left(10),
                 QByteArray("\x08\x00\x04\x00\x00\x00"
                            "a\x00"
                            "b\x00",
                            10));
        ValueStream in(out.data());
        QCOMPARE(in.readString(), QStringLiteral("ab"));
        QCOMPARE(in.readString(), QString());
        QCOMPARE(in.readString(), QStringLiteral("ü\u00A4"));
        // Past the last value a read gives nothing rather than an empty string.
        QVERIFY(!in.readString());

        QByteArray past = out.data().left(6);
        // The first 6 bytes are the tag and length of "ab"; the length at offset 2 becomes 1000
        // while only 2 bytes follow.
        qToLittleEndian<quint32>(1000, past.data() + 2); // length past the end
        past += "ab";
        QVERIFY(!ValueStream(past).readString());
        QVERIFY(!ValueStream(QByteArray("\x03\x00\x02\x00\x00\x00xy", 8)).readString());  // not a string
        // A length of 3 bytes cannot hold whole UTF-16 units.
        QVERIFY(!ValueStream(QByteArray("\x08\x00\x03\x00\x00\x00xyz", 9)).readString()); // odd length
        // The largest 32-bit length with no data behind it must not be trusted.
        QVERIFY(!ValueStream(QByteArray("\x08\x00\xff\xff\xff\xff", 6)).readString());
    }

    void createCommitOpenRoundTrip()
    {
        const QString path = m_env->path(QStringLiteral("store.dat"));
        {
            auto file = CompoundFile::create(path);
            QVERIFY(file);
            // create only takes the lock; the file appears at the first commit.
            QVERIFY(!QFile::exists(path)); // nothing on disk before commit
            file->createStream(QStringLiteral("Items"))->writeString(QStringLiteral("one"));
            file->createStream(QStringLiteral("Count"))->writeString(QStringLiteral("1"));
            file->setSummary(CompoundFile::Summary::Title, QStringLiteral("T"));
            file->setSummary(CompoundFile::Summary::RevisionNumber, QStringLiteral("7"));
            file->setSummary(CompoundFile::Summary::Author, QStringLiteral("Zoë"));
            QVERIFY(file->commit());
            // A stream created anew replaces the old one.
            ValueStream *items = file->createStream(QStringLiteral("Items"));
            // Values written to the same stream follow one another in the order written.
            items->writeString(QStringLiteral("two"));
            items->writeString(QStringLiteral("three"));
            // A stream of a large store's size is read through other
            // memory (the file mapped and read in at once, the copy in huge
            // pages): it must come back byte for byte.
            file->createStream(QStringLiteral("Big"))->writeString(bigValue());
            // The second commit rewrites the whole file: Items replaced, Count kept as first
            // written, Big added.
            QVERIFY(file->commit());
        }
        auto file = CompoundFile::open(path);
        QVERIFY(file);
        ValueStream *items = file->openStream(QStringLiteral("Items"));
        QVERIFY(items);
        QCOMPARE(items->readString(), QStringLiteral("two"));
        QCOMPARE(items->readString(), QStringLiteral("three"));
        QVERIFY(!items->readString());
        ValueStream *big = file->openStream(QStringLiteral("Big"));
        QVERIFY(big);
        QVERIFY(big->readString() == bigValue());
        QVERIFY(!file->openStream(QStringLiteral("Missing")));
        QCOMPARE(file->summary(CompoundFile::Summary::Title), QStringLiteral("T"));
        QCOMPARE(file->summary(CompoundFile::Summary::RevisionNumber), QStringLiteral("7"));
        QCOMPARE(file->summary(CompoundFile::Summary::Author), QStringLiteral("Zoë"));
        // A missing file fails before any lock is taken.
        QVERIFY(!CompoundFile::open(m_env->path(QStringLiteral("missing.dat"))));
        // open took the file exclusively; releasing it lets openOrCreate below take the lock with
        // no wait.
        file.reset();

        // Opened for a save, the streams are left where the file was read
        // into: written to, committed twice (the file read is then replaced)
        // and read back, nothing of them is lost or mixed up.
        {
            // {} is a wait of zero; openOrCreate reads with Streams::InFile, so its streams point
            // into the bytes it read rather than into copies.
            auto saving = CompoundFile::openOrCreate(path, {}, CompoundFile::IfDamaged::Fail);
            QVERIFY(saving);
            ValueStream *grown = saving->openStream(QStringLiteral("Big"));
            QVERIFY(grown && grown->readString() == bigValue());
            // After the last value is read, writing appends to the end of the stream.
            grown->writeString(QStringLiteral("after"));
            QVERIFY(saving->commit());
            // Items is opened only after the first commit has replaced the file on disk; its bytes
            // still come from what the storage read at openOrCreate, and Big keeps "after" through
            // this second commit because the stream handed out is written again.
            saving->openStream(QStringLiteral("Items"))->writeString(QStringLiteral("four"));
            QVERIFY(saving->commit());
        }
        file = CompoundFile::open(path);
        QVERIFY(file);
        big = file->openStream(QStringLiteral("Big"));
        QVERIFY(big->readString() == bigValue());
        QCOMPARE(big->readString(), QStringLiteral("after"));
        QVERIFY(!big->readString());
        items = file->openStream(QStringLiteral("Items"));
        QCOMPARE(items->readString(), QStringLiteral("two"));
        QCOMPARE(items->readString(), QStringLiteral("three"));
        QCOMPARE(items->readString(), QStringLiteral("four"));
    }

    void exclusiveOpen()
    {
        const QString path = m_env->path(QStringLiteral("held.dat"));
        {
            auto file = CompoundFile::create(path);
            QVERIFY(file->commit());
        }
        // Access::Write by default, so this holds the file exclusively.
        auto first = CompoundFile::open(path);
        QVERIFY(first);
        // With no wait, a second open or create in the same process is refused while the first is
        // held.
        QVERIFY(!CompoundFile::open(path));
        QVERIFY(!CompoundFile::create(path));
        // Another process is kept out as well.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-open"), path});
        QVERIFY(child.waitForFinished(30000));
        // Exit code 1 means the child's open failed.
        QCOMPARE(child.exitCode(), 1);
        first.reset();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-open"), path});
        QVERIFY(child.waitForFinished(30000));
        // Once the first storage is destroyed, the child can open the file.
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(CompoundFile::open(path));
    }

    void damagedFilesDoNotOpen()
    {
        const QString path = m_env->path(QStringLiteral("bad.dat"));
        {
            auto file = CompoundFile::create(path);
            // 3000 characters make a value of 6,006 bytes, enough for the truncation points below
            // to fall inside the stream's data as well as the header.
            file->createStream(QStringLiteral("Items"))->writeString(QString(3000, u'x'));
            QVERIFY(file->commit());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        QVERIFY(CompoundFile::parse(whole));
        QVERIFY(!CompoundFile::parse(QByteArray()));
        // Bytes with no compound-file signature give nullopt, as the empty array does.
        QVERIFY(!CompoundFile::parse(QByteArray(4096, '\x5a')));
        // A truncated file gives nothing or its readable streams; never a crash.
        for (int cut : {100, 512, 1024, 2048, int(whole.size()) - 100}) {
            const auto contents = CompoundFile::parse(whole.left(cut));
            if (contents) {
                // A stream read from truncated bytes can never be larger than the file it came
                // from.
                for (const auto &s : contents->streams)
                    QVERIFY(s.second.size() <= whole.size());
            }
        }
    }

    void otherToolsReadTheFile()
    {
        // Items large enough that the table of sectors outgrows the header
        // (over 7 MiB), written as two pieces; an empty stream; a small one.
        const QString path = m_env->path(QStringLiteral("shared.dat"));
        ValueStream kept;
        // Each value is about 300 bytes, some 9 MB in all, well past the 7 MiB the test requires.
        for (int i = 0; i < 30000; ++i)
            kept.writeString(QStringLiteral("Record %1 ").arg(i).repeated(12));
        QByteArray items;
        {
            auto file = CompoundFile::create(path);
            file->createStream(QStringLiteral("Count"))->writeString(QStringLiteral("30001"));
            ValueStream *stream = file->createStream(QStringLiteral("Items"));
            // appendValues copies kept's encoded values as they are, and writeString adds the
            // 30,001st value, matching Count.
            stream->appendValues(kept.data());
            stream->writeString(QStringLiteral("the last"));
            // The stream's bytes are taken before commit, to compare against what each reader gets
            // back.
            items = stream->data();
            QVERIFY(items.size() > 7 * 1024 * 1024);
            file->createStream(QStringLiteral("Empty"));
            file->setSummary(CompoundFile::Summary::Title, QStringLiteral("Title"));
            file->setSummary(CompoundFile::Summary::Subject, QStringLiteral("Subject"));
            file->setSummary(CompoundFile::Summary::Author, QStringLiteral("Author"));
            file->setSummary(CompoundFile::Summary::Comments, QStringLiteral("Comments"));
            file->setSummary(CompoundFile::Summary::LastSavedBy, QStringLiteral("Saver"));
            file->setSummary(CompoundFile::Summary::RevisionNumber, QStringLiteral("3"));
            QVERIFY(file->commit());
        }
        {
            auto file = CompoundFile::open(path);
            QVERIFY(file);
            QCOMPARE(file->openStream(QStringLiteral("Items"))->data(), items);
            QVERIFY(file->openStream(QStringLiteral("Empty"))->data().isEmpty());
            QCOMPARE(file->openStream(QStringLiteral("Count"))->readString(), QStringLiteral("30001"));
            QCOMPARE(file->summary(CompoundFile::Summary::LastSavedBy), QStringLiteral("Saver"));
        }
        // libgsf's own command-line tool.
        const QString gsf = QStandardPaths::findExecutable(QStringLiteral("gsf"));
        // The gsf checks run only when the tool is installed; the olefile checks after them skip
        // the test when Python or olefile is missing.
        if (!gsf.isEmpty()) {
            QProcess list;
            list.start(gsf, {QStringLiteral("list"), path});
            QVERIFY(list.waitForFinished(30000));
            const QByteArray listed = list.readAllStandardOutput();
            // gsf lists each stream on a line of its own after its size, hence the leading space.
            QVERIFY2(listed.contains(" Count\n") && listed.contains(" Items\n"), listed.constData());
            QProcess props;
            // The revision number is asked for by libgsf's property name and must come back as the
            // quoted string "3".
            props.start(gsf, {QStringLiteral("props"), path, QStringLiteral("meta:editing-cycles")});
            QVERIFY(props.waitForFinished(30000));
            QVERIFY(props.readAllStandardOutput().contains("\"3\""));
        }
        // python3 is looked for in /usr/bin as well as on the search path.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import olefile")});
        // python.isEmpty() is checked first: with no interpreter the probe never started.
        if (python.isEmpty() || !probe.waitForFinished(30000) || probe.exitCode() != 0)
            QSKIP("python3 with olefile is not installed");
        QProcess py;
        // DEFECT_INCORRECT makes olefile raise on structural defects instead of passing over them;
        // the script prints the sorted stream names, the size of Empty with the SHA-1 of Items,
        // and the six summary fields joined by "|".
        py.start(python,
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys,hashlib\n"
                                 "o=olefile.OleFileIO(sys.argv[1],raise_defects=olefile.DEFECT_INCORRECT)\n"
                                 "print(sorted('/'.join(e) for e in o.listdir()))\n"
                                 "print(o.get_size('Empty'), hashlib.sha1(o.openstream('Items').read()).hexdigest())\n"
                                 "m=o.get_metadata()\n"
                                 "def s(v): return v.decode() if isinstance(v, bytes) else str(v)\n"
                                 "print('|'.join(s(x) for x in "
                                 "[m.title,m.subject,m.author,m.comments,m.last_saved_by,m.revision_number]))\n"),
                  path});
        QVERIFY(py.waitForFinished(30000));
        const QString out = QString::fromUtf8(py.readAllStandardOutput());
        QVERIFY2(py.exitCode() == 0, qPrintable(QString::fromUtf8(py.readAllStandardError())));
        QVERIFY2(out.contains(QStringLiteral("'Count'")) && out.contains(QStringLiteral("'Items'")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Title|Subject|Author|Comments|Saver|3")), qPrintable(out));
        const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(items, QCryptographicHash::Sha1).toHex());
        // The size of Empty (0) and the hash of Items are printed on one line, so both are checked
        // by one match.
        QVERIFY2(out.contains(QStringLiteral("0 ") + sha1), qPrintable(out));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child-open") == 0)
        return CompoundFile::open(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    TestStorage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage.moc"
