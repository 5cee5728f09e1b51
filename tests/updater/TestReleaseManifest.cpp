#include "update/Ovryn_UpdateInfoReader.h"
#include "updater/ReleaseManifest.h"

#include <QTemporaryDir>
#include <QTest>

/// Which manifests are followed. What the signature covers is still checked for every bound.
class TestReleaseManifest : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryField();
    void nameOfAFile();
    void readAsTheProgramReadsIt();
    void documents_data();
    void documents();
    void fileFields_data();
    void fileFields();
    void missingFileFields_data();
    void missingFileFields();
    void versions_data();
    void versions();
    void serverAddresses_data();
    void serverAddresses();
    void filesTwice_data();
    void filesTwice();
    void numberOfFiles_data();
    void numberOfFiles();
    void sizeOfAllFiles_data();
    void sizeOfAllFiles();
    void platformOfThisSystem();
};

namespace
{

QByteArray hashText(char digit)
{
    return QByteArray(64, digit);
}

using Fields = QMap<QByteArray, QByteArray>;

QByteArray fileElement(const Fields &changes = {})
{
    Fields fields{{"FileDir", ""},        {"FileName", "OvrynDeck2"}, {"FileVersion", "1.0.2.5"},
                  {"Size", "1000"},       {"Sha256", hashText('a')},  {"Executable", "1"},
                  {"Archive", "a/1.zip"}, {"ArchiveSize", "500"},     {"ArchiveSha256", hashText('b')}};
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        fields[change.key()] = change.value();
    QByteArray text = "<FileInfo";
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        if (!field.value().isNull())
            text += ' ' + field.key() + "=\"" + field.value() + '"';
    }
    return text + "/>\n";
}

QByteArray named(const QByteArray &path)
{
    return fileElement({{"FileName", path}});
}

constexpr const char *kRoot = R"(<Update Product="OvrynDeck2" Platform="linux-x86_64">)";

QByteArray document(const QByteArray &files = fileElement(), const QByteArray &values = {},
                    const QByteArray &version = R"(<CurrentVersion Value="1.0.2.5"/>)",
                    const QByteArray &root = kRoot)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root + "<FileInfos>" + files + "</FileInfos>" + version +
           values + "</Update>\n";
}

bool isRead(const QByteArray &bytes)
{
    return releaseManifestOf(bytes).has_value();
}

} // namespace

void TestReleaseManifest::readsEveryField()
{
    const auto manifest =
        releaseManifestOf(document(fileElement({{"FileDir", "platforms/x/"}, {"FileName", "q.dll"}}) +
                                       fileElement({{"Executable", "0"}, {"Size", "0"}}),
                                   R"(<ServerAdress Value="https://files.example/packets/"/>)"
                                   R"(<ManualDownloadVersion Value="1.0.2.3"/>)"));
    QVERIFY(manifest);
    QCOMPARE(manifest->product, QString("OvrynDeck2"));
    QCOMPARE(manifest->platform, QString("linux-x86_64"));
    QCOMPARE(manifest->version, QString("1.0.2.5"));
    QCOMPARE(manifest->serverAddress, QString("https://files.example/packets/"));
    QCOMPARE(manifest->manualDownloadVersion, QString("1.0.2.3"));
    QCOMPARE(manifest->files.size(), 2);
    const ReleaseFile &first = manifest->files.at(0);
    QCOMPARE(first.path, QString("platforms/x/q.dll"));
    QCOMPARE(first.version, QString("1.0.2.5"));
    QCOMPARE(first.size, 1000);
    QCOMPARE(first.sha256, QByteArray(32, '\xAA'));
    QCOMPARE(first.executable, true);
    QCOMPARE(first.archive, QString("a/1.zip"));
    QCOMPARE(first.archiveSize, 500);
    QCOMPARE(first.archiveSha256, QByteArray(32, '\xBB'));
    const ReleaseFile &second = manifest->files.at(1);
    QCOMPARE(second.path, QString("OvrynDeck2"));
    QCOMPARE(second.size, 0);
    QCOMPARE(second.executable, false);
}

void TestReleaseManifest::nameOfAFile()
{
    ReleaseFile file;
    file.path = "a/b/c.dll";
    QCOMPARE(file.name(), QString("c.dll"));
    QVERIFY(!file.isUpdater());
    file.path = "OvrynUpdate.exe";
    QCOMPARE(file.name(), QString("OvrynUpdate.exe"));
    QVERIFY(file.isUpdater());
    file.path = "a/OvrynUpdate.exe"; // another program of that name
    QVERIFY(!file.isUpdater());
}

/// The program offers what it reads of the manifest, so both must read the same.
void TestReleaseManifest::readAsTheProgramReadsIt()
{
    const QByteArray bytes =
        document("<Other FileName=\"x\"/>" + fileElement({{"More", "1"}}) + "<!-- a remark -->" + named("second"),
                 R"(<New Value="2"/><ManualDownloadVersion Value="1.0.1"/>)");
    const auto manifest = releaseManifestOf(bytes);
    QVERIFY(manifest);
    const QTemporaryDir folder;
    const QString path = folder.filePath("update_info.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    Ovryn_UpdateInfoReader reader;
    QVERIFY(reader.read(path));
    QCOMPARE(manifest->version, reader.getCurrentVersion());
    QCOMPARE(manifest->manualDownloadVersion, reader.getManualDownloadVersion());
    QCOMPARE(manifest->files.size(), 2);
    QCOMPARE(reader.getFileInfos().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const UpdateFileInfo info = reader.getFileInfos().at(i);
        QCOMPARE(manifest->files.at(i).path, info.fileDir + info.fileName);
        QCOMPARE(manifest->files.at(i).version, info.fileVersion);
    }
}

void TestReleaseManifest::documents_data()
{
    const QByteArray good = document();
    QByteArray doctype = good;
    doctype.replace("?>\n", "?>\n<!DOCTYPE Update [<!ENTITY a \"1.0.2.5\">]>\n");
    QByteArray bomb = good;
    bomb.replace("?>\n", "?>\n<!DOCTYPE Update [<!ENTITY a \"xxxxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
                         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;\">]>\n");
    bomb.replace("</Update>", "<Other>&f;</Other></Update>");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isManifest");
    QTest::newRow("complete") << good << true;
    QTest::newRow("unknown elements") << document("<A/><B><FileInfo/></B>" + fileElement(), "<C><D/></C>") << true;
    QTest::newRow("unknown attribute of the root")
        << document(fileElement(), {}, R"(<CurrentVersion Value="1.0.2.5" Other="1"/>)",
                    R"(<Update Product="OvrynDeck2" Platform="windows-x86" Other="1">)")
        << true;
    QTest::newRow("another order") << "<Update Product=\"OvrynDeck2\" Platform=\"linux-x86_64\">"
                                      "<CurrentVersion Value=\"1.0.2.5\"/><FileInfos>" +
                                          fileElement() + "</FileInfos></Update>"
                                   << true;
    QTest::newRow("another product") << document(fileElement(), {}, R"(<CurrentVersion Value="1.0.2.5"/>)",
                                                 R"(<Update Product="Else" Platform="linux-x86_64">)")
                                     << true; // for the plan to refuse, which can say why

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no XML") << QByteArray("OvrynDeck2 1.0.2.5") << false;
    QTest::newRow("zero bytes") << QByteArray(1000, '\0') << false;
    QTest::newRow("cut short") << good.left(good.size() - 5) << false;
    QTest::newRow("cut in the files") << good.left(good.indexOf("Archive")) << false;
    QTest::newRow("something after the end") << good + "x" << false;
    QTest::newRow("twice") << good + good.mid(good.indexOf('\n')) << false;
    QTest::newRow("another root") << QByteArray(good).replace("Update ", "Updates ").replace("/Update", "/Updates")
                                  << false;
    QTest::newRow("inside another root") << "<Other>" + good.mid(good.indexOf("<Update")) + "</Other>" << false;
    QTest::newRow("no product") << document(fileElement(), {}, R"(<CurrentVersion Value="1.0.2.5"/>)",
                                            R"(<Update Platform="linux-x86_64">)")
                                << false;
    QTest::newRow("no platform") << document(fileElement(), {}, R"(<CurrentVersion Value="1.0.2.5"/>)",
                                             R"(<Update Product="OvrynDeck2">)")
                                 << false;
    QTest::newRow("no version") << document(fileElement(), {}, {}) << false;
    QTest::newRow("version without a value") << document(fileElement(), {}, "<CurrentVersion/>") << false;
    QTest::newRow("no files") << document({}) << false;
    QTest::newRow("no list of files") << QByteArray(kRoot) + R"(<CurrentVersion Value="1.0.2.5"/></Update>)" << false;
    QTest::newRow("files outside of their list") << document({}, fileElement()) << false;
    QTest::newRow("version twice") << document(fileElement(), R"(<CurrentVersion Value="9"/>)") << false;
    QTest::newRow("list of files twice")
        << document(fileElement(), "<FileInfos>" + named("second") + "</FileInfos>") << false;
    QTest::newRow("server twice") << document(fileElement(), R"(<ServerAdress Value="http://a/"/>)"
                                                             R"(<ServerAdress Value="http://b/"/>)")
                                  << false;
    QTest::newRow("attribute twice") << QByteArray(good).replace("Size=", "Size=\"1\" Size=") << false;
    QTest::newRow("own entity, not used") << doctype << true;
    QTest::newRow("own entity") << QByteArray(doctype).replace("\"1.0.2.5\"/>", "\"&a;\"/>") << true;
    QTest::newRow("unknown entity") << QByteArray(good).replace("\"1.0.2.5\"/>", "\"&a;\"/>") << false;
    QTest::newRow("entities that grow") << bomb << false;
    QTest::newRow("entity of a file")
        << QByteArray(good)
               .replace("?>\n", "?>\n<!DOCTYPE Update [<!ENTITY a SYSTEM \"file:///etc/hostname\">]>\n")
               .replace("\"1.0.2.5\"/>", "\"&a;\"/>")
        << false;
    QTest::newRow("a hundred thousand elements deep")
        << document(fileElement(), QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)) << false;

    const QByteArray filler(int(kReleaseManifestBytesMax) - document(fileElement(), "<!---->").size(), 'x');
    QTest::newRow("largest") << document(fileElement(), "<!--" + filler + "-->") << true;
    QTest::newRow("one byte more") << document(fileElement(), "<!--" + filler + "x-->") << false;
    QTest::newRow("fifty megabytes") << document(fileElement(), "<!--" + QByteArray(50 << 20, 'x') + "-->") << false;
}

void TestReleaseManifest::documents()
{
    QFETCH(QByteArray, bytes);
    QTEST(isRead(bytes), "isManifest");
}

void TestReleaseManifest::fileFields_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("isSound");
    const auto row = [](const char *name, const QByteArray &field, const QByteArray &value, bool isSound) {
        QTest::newRow(qPrintable(QString(field + ": " + name))) << field << value << isSound;
    };
    row("plain", "FileDir", "a/b/", true);
    row("no slash at the end", "FileDir", "a/b", true); // the name is then "a/bOvrynDeck2", plain as well
    row("above", "FileDir", "../", false);
    row("above inside", "FileDir", "a/../../", false);
    row("absolute", "FileDir", "/", false);
    row("drive", "FileDir", "C:/", false);
    row("backslash", "FileDir", "a\\", false);
    row("temp", "FileDir", "temp/", false);
    row("TEMP", "FileDir", "TEMP/", false);
    row("device", "FileDir", "nul/", false);
    row("empty", "FileName", "", false);
    row("settings", "FileName", "config.xml", false);
    row("settings in capitals", "FileName", "CONFIG.XML", false);
    row("path", "FileName", "../x", false);
    row("stream", "FileName", "OvrynDeck2.exe:x", false);
    row("device", "FileName", "con.txt", false);
    row("point at the end", "FileName", "x.", false);
    row("line end", "FileName", "x&#10;", false);
    row("Chinese", "FileName", "文件", false);
    row("too long", "FileName", QByteArray(121, 'x'), false);

    for (const char *field : {"Size", "ArchiveSize"}) {
        row("largest", field, "268435456", true);
        row("one more", field, "268435457", false);
        row("negative", field, "-1", false);
        row("huge", field, "99999999999999999999999", false);
        row("2 to the power of 64", field, "18446744073709551616", false);
        row("2 to the power of 63", field, "9223372036854775808", false);
        row("sign", field, "+5", false);
        row("blank", field, " 5", false);
        row("point", field, "5.0", false);
        row("exponent", field, "1e3", false);
        row("hexadecimal", field, "0x10", false);
        row("no number", field, "many", false);
        row("empty", field, "", false);
        row("full-width digits", field, "\xEF\xBC\x91\xEF\xBC\x92", false);
        row("line end", field, "5&#10;", false);
    }
    row("nothing", "Size", "0", true);
    row("nothing", "ArchiveSize", "0", false);

    for (const char *field : {"Sha256", "ArchiveSha256"}) {
        row("digits", field, hashText('0'), true);
        row("capitals", field, hashText('A'), false);
        row("one less", field, QByteArray(63, 'a'), false);
        row("one more", field, QByteArray(65, 'a'), false);
        row("two less", field, QByteArray(62, 'a'), false);
        row("another letter", field, QByteArray(63, 'a') + 'g', false);
        row("blank inside", field, QByteArray(32, 'a') + ' ' + QByteArray(31, 'a'), false);
        row("empty", field, "", false);
        row("with its name", field, "sha256:" + QByteArray(57, 'a'), false);
    }

    row("yes", "Executable", "1", true);
    row("no", "Executable", "0", true);
    row("another number", "Executable", "2", false);
    row("a word", "Executable", "true", false);
    row("empty", "Executable", "", false);

    row("in folders", "Archive", "archives/x/1.zip", true);
    row("empty", "Archive", "", false);
    row("above", "Archive", "../1.zip", false);
    row("absolute", "Archive", "/1.zip", false);
    row("another server", "Archive", "http://other.example/1.zip", false);
    row("another server, no scheme", "Archive", "//other.example/1.zip", false);
    row("a file", "Archive", "file:///etc/passwd", false);
    row("query", "Archive", "1.zip?x", false);
    row("fragment", "Archive", "1.zip#x", false);
    row("user", "Archive", "a@b/1.zip", false);
    row("escaped points", "Archive", "%2e%2e/1.zip", false);

    row("six numbers", "FileVersion", "1.2.3.4.5.6", true);
    row("path", "FileVersion", "../x", false);
    row("empty", "FileVersion", "", false);
    row("device", "FileVersion", "nul", false);
    row("in a folder", "FileVersion", "1.0/2", false);
}

void TestReleaseManifest::fileFields()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QTEST(isRead(document(fileElement({{field, value.isNull() ? QByteArray("") : value}}))), "isSound");
}

void TestReleaseManifest::missingFileFields_data()
{
    QTest::addColumn<QByteArray>("field");
    for (const char *field :
         {"FileName", "FileVersion", "Size", "Sha256", "Executable", "Archive", "ArchiveSize", "ArchiveSha256"})
        QTest::newRow(field) << QByteArray(field);
}

void TestReleaseManifest::missingFileFields()
{
    QFETCH(QByteArray, field);
    QVERIFY(isRead(document(named("first") + fileElement())));
    QVERIFY(!isRead(document(named("first") + fileElement({{field, QByteArray()}}))));
}

void TestReleaseManifest::versions_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("isVersion");
    QTest::newRow("two numbers") << QByteArray("1.1") << true;
    QTest::newRow("four numbers") << QByteArray("1.0.10.0") << true;
    QTest::newRow("six numbers, five digits") << QByteArray("99999.99999.99999.99999.99999.99999") << true;
    QTest::newRow("seven numbers") << QByteArray("1.2.3.4.5.6.7") << false;
    QTest::newRow("six digits") << QByteArray("1.100000") << false;
    QTest::newRow("one number") << QByteArray("2") << false;
    QTest::newRow("point first") << QByteArray(".1.0") << false;
    QTest::newRow("point last") << QByteArray("1.0.") << false;
    QTest::newRow("two points") << QByteArray("1..0") << false;
    QTest::newRow("letter") << QByteArray("1.0b") << false;
    QTest::newRow("sign") << QByteArray("-1.0") << false;
    QTest::newRow("blank") << QByteArray("1.0 ") << false;
    QTest::newRow("line end") << QByteArray("1.0&#10;") << false;
    QTest::newRow("path") << QByteArray("../1.0") << false;
    QTest::newRow("full-width digits") << QByteArray("\xEF\xBC\x91.0") << false;
    QTest::newRow("a megabyte") << QByteArray("1.").append(QByteArray(1 << 20, '1')) << false;
}

void TestReleaseManifest::versions()
{
    QFETCH(QByteArray, version);
    QTEST(isRead(document(fileElement(), {}, "<CurrentVersion Value=\"" + version + "\"/>")), "isVersion");
    QTEST(isRead(document(fileElement(), "<ManualDownloadVersion Value=\"" + version + "\"/>")), "isVersion");
    QTEST(isRead(document(fileElement({{"FileVersion", version}}))), "isVersion");
}

void TestReleaseManifest::serverAddresses_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("isAddress");
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("host") << QByteArray("http://files.example/") << true;
    QTest::newRow("secure, port, folders") << QByteArray("https://files.example:8443/a/b-c_d.e/") << true;
    QTest::newRow("number") << QByteArray("http://127.0.0.1:8080/") << true;
    QTest::newRow("number of six") << QByteArray("http://[::1]:8080/") << true;
    QTest::newRow("no slash at the end") << QByteArray("http://files.example") << false;
    QTest::newRow("no slash after the folder") << QByteArray("http://files.example/a") << false;
    QTest::newRow("no scheme") << QByteArray("files.example/") << false;
    QTest::newRow("scheme of this page") << QByteArray("//files.example/") << false;
    QTest::newRow("file") << QByteArray("file:///tmp/") << false;
    QTest::newRow("ftp") << QByteArray("ftp://files.example/") << false;
    QTest::newRow("data") << QByteArray("data:text/plain,x/") << false;
    QTest::newRow("resource of the program") << QByteArray("qrc:/images/") << false;
    QTest::newRow("no host") << QByteArray("http:///") << false;
    QTest::newRow("user") << QByteArray("http://name@files.example/") << false;
    QTest::newRow("user and password") << QByteArray("http://name:word@files.example/") << false;
    QTest::newRow("query") << QByteArray("http://files.example/?a=/") << false;
    QTest::newRow("fragment") << QByteArray("http://files.example/#/") << false;
    QTest::newRow("blank") << QByteArray("http://files.example/a b/") << false;
    QTest::newRow("line end") << QByteArray("http://files.example/&#13;&#10;Header: x/") << false;
    QTest::newRow("backslash") << QByteArray("http://files.example\\@other/") << false;
    QTest::newRow("Chinese") << QByteArray("http://文件.example/") << false;
    QTest::newRow("too long") << "http://files.example/" + QByteArray(200, 'a') + "/" << false;
}

void TestReleaseManifest::serverAddresses()
{
    QFETCH(QByteArray, address);
    const auto manifest = releaseManifestOf(document(fileElement(), "<ServerAdress Value=\"" + address + "\"/>"));
    QTEST(manifest.has_value(), "isAddress");
    if (manifest)
        QCOMPARE(manifest->serverAddress, QString(address));
}

void TestReleaseManifest::filesTwice_data()
{
    QTest::addColumn<QByteArray>("files");
    QTest::addColumn<bool>("isSound");
    QTest::newRow("two names") << named("a") + named("b") << true;
    QTest::newRow("one begins like the other") << named("ab/c") + named("ab.c") + named("a") << true;
    QTest::newRow("same name in two folders") << named("a/c") + named("b/c") << true;
    QTest::newRow("same archive of two") << fileElement() + named("other") << true;
    QTest::newRow("twice") << named("a") + named("b") + named("a") << false;
    QTest::newRow("by another case") << named("a/File.dll") + named("a/FILE.DLL") << false;
    QTest::newRow("by another case of the folder") << named("A/file") + named("a/file") << false;
    QTest::newRow("by another place for the slash")
        << named("a/b/c") + fileElement({{"FileDir", "a/b/"}, {"FileName", "c"}}) << false;
    QTest::newRow("below a file") << named("a") + named("a/b") << false;
    QTest::newRow("below a file, listed before it") << named("a/b") + named("a") << false;
    QTest::newRow("far below a file") << named("a/b") + named("a/b/c/d/e") << false;
    QTest::newRow("below a file, by another case") << named("Data") + named("data/b") << false;
}

void TestReleaseManifest::filesTwice()
{
    QFETCH(QByteArray, files);
    QTEST(isRead(document(files)), "isSound");
}

void TestReleaseManifest::numberOfFiles_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("emptyOnes");
    QTest::addColumn<bool>("isSound");
    QTest::newRow("most") << kReleaseFilesMax << 0 << true;
    QTest::newRow("one more") << kReleaseFilesMax + 1 << 0 << false;
    QTest::newRow("as many as fit") << 1 << 170000 << false;
    QTest::newRow("a million") << 1 << 1000000 << false;
}

void TestReleaseManifest::numberOfFiles()
{
    QFETCH(int, files);
    QFETCH(int, emptyOnes);
    QByteArray text;
    for (int i = 0; i < files; ++i)
        text += fileElement({{"FileName", "f" + QByteArray::number(i)}});
    text += QByteArray("<FileInfo/>").repeated(emptyOnes);
    QVERIFY(files == 1 || document(text).size() < kReleaseManifestBytesMax);
    QTEST(isRead(document(text)), "isSound");
}

void TestReleaseManifest::sizeOfAllFiles_data()
{
    QTest::addColumn<QByteArray>("lastSize");
    QTest::addColumn<bool>("isSound");
    // three files of 256 MiB, four archives of a byte
    QTest::newRow("largest") << QByteArray::number((256 << 20) - 4) << true;
    QTest::newRow("one byte more") << QByteArray::number((256 << 20) - 3) << false;
}

void TestReleaseManifest::sizeOfAllFiles()
{
    QFETCH(QByteArray, lastSize);
    QByteArray files;
    for (int i = 0; i < 4; ++i) {
        files += fileElement({{"FileName", "f" + QByteArray::number(i)},
                              {"Size", i == 3 ? lastSize : QByteArray("268435456")},
                              {"ArchiveSize", "1"}});
    }
    QTEST(isRead(document(files)), "isSound");
}

void TestReleaseManifest::platformOfThisSystem()
{
#ifdef Q_OS_WIN
    const QString system = "windows";
#else
    const QString system = "linux";
#endif
#if defined(Q_PROCESSOR_X86_64)
    QCOMPARE(ownPlatform(), system + "-x86_64");
#elif defined(Q_PROCESSOR_X86)
    QCOMPARE(ownPlatform(), system + "-x86");
#else
    QVERIFY(ownPlatform().startsWith(system + "-"));
#endif
}

QTEST_GUILESS_MAIN(TestReleaseManifest)
#include "TestReleaseManifest.moc"
