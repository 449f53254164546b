// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/servers/serversettings.h"
#include "platform/system/gsettingsstore.h"

#include "support/loglines.h"

#include <QCoreApplication>
#include <QTest>

#include <gio/gio.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString runTime = u"http://tracker.api.gnome.org/ontology/v3/nmm#runTime"_s;

// The settings as another part of this process sees them, in memory.
GSettings *settings()
{
    static GSettings *const opened = [] {
        const QByteArray folder
            = QCoreApplication::applicationDirPath().toUtf8() + "/../share/glib-2.0/schemas";
        GSettingsSchemaSource *source = g_settings_schema_source_new_from_directory(
            folder.constData(), g_settings_schema_source_get_default(), TRUE, nullptr);
        GSettingsSchema *schema = g_settings_schema_source_lookup(source, "com.harrow.kestrel.server", FALSE);
        GSettings *made = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_unref(schema);
        g_settings_schema_source_unref(source);
        return made;
    }();
    return opened;
}

bool set(const char *key, const QString &value)
{
    return g_settings_set_string(settings(), key, value.toUtf8().constData());
}

QString printed(const ServerSettings &settings)
{
    return QStringList{settings.queryAddress.toString(),
                       settings.updateAddress.toString(),
                       settings.odbcServer,
                       settings.odbcDriver,
                       settings.graph,
                       settings.positionProperty,
                       settings.user,
                       settings.certificateAuthority,
                       settings.clientCertificate,
                       settings.clientKey,
                       QString::number(settings.pollInterval.count()),
                       QString::number(settings.timeout.count())}
        .join(u' ');
}

} // namespace

// The memory back end of the settings: nobody else's are touched.
class TestServerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void nothingIsSetAtFirst();
    void everyMemberHasItsKey();
    void aValueThatIsNoneIsToldOfOnceAndLeftOut_data();
    void aValueThatIsNoneIsToldOfOnceAndLeftOut();
    void goodValues_data();
    void goodValues();
    void anEmptyPositionIsTheUsualOne();
    void numbersStayInTheirRanges();
    void aPasswordInAnAddressGetsIntoNoLog();
};

void TestServerSettings::init()
{
    QCOMPARE(qEnvironmentVariable("GSETTINGS_BACKEND"), u"memory"_s);
    GSettingsSchema *schema = nullptr;
    g_object_get(settings(), "settings-schema", &schema, nullptr);
    gchar **keys = g_settings_schema_list_keys(schema);
    for (gchar **key = keys; *key; ++key)
        g_settings_reset(settings(), *key);
    g_strfreev(keys);
    g_settings_schema_unref(schema);
}

void TestServerSettings::nothingIsSetAtFirst()
{
    const QString nothing = printed(ServerSettings());
    QCOMPARE(nothing, u"     "_s + runTime + u"     30 30"_s);
    QCOMPARE(printed(ServerSettings::ofEndpoint()), nothing);
    QCOMPARE(printed(ServerSettings::ofVirtuoso()), nothing);
}

void TestServerSettings::everyMemberHasItsKey()
{
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, QString>>{
             {"query-address", u"https://a.example/sparql"_s},
             {"update-address", u"https://a.example/update"_s},
             {"odbc-server", u"a.example:1111"_s},
             {"odbc-driver", u"/lib/driver.so"_s},
             {"graph", u"urn:g"_s},
             {"position-property", u"urn:p"_s},
             {"user", u"anna"_s},
             {"certificate-authority", u"/a.pem"_s},
             {"client-certificate", u"/c.pem"_s},
             {"client-key", u"/k.pem"_s}})
        QVERIFY(set(key, value));
    QVERIFY(g_settings_set_int(settings(), "poll-interval", 0));
    QVERIFY(g_settings_set_int(settings(), "timeout", 7));
    QCOMPARE(
        printed(ServerSettings::ofEndpoint()),
        u"https://a.example/sparql https://a.example/update   urn:g urn:p anna /a.pem /c.pem /k.pem 0 7"_s);
    QCOMPARE(printed(ServerSettings::ofVirtuoso()),
             u"  a.example:1111 /lib/driver.so urn:g urn:p anna    0 7"_s);
}

void TestServerSettings::aValueThatIsNoneIsToldOfOnceAndLeftOut_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("value");
    const auto bad = [](const char *key, const QString &value) {
        QTest::addRow("%s %ls", key, qUtf16Printable(value)) << QByteArray(key) << value;
    };
    for (const char *key : {"query-address", "update-address"}) {
        for (const auto &value :
             {u"ftp://a/b"_s, u"a.example/sparql"_s, u"http://"_s, u"http://a b/"_s, u"file:///etc/passwd"_s,
              u"http://anna:secret@a/sparql"_s, u"http://anna@a/sparql"_s, u"https://a/b#c"_s})
            bad(key, value);
    }
    for (const auto &value : {u"a.example"_s, u":1111"_s, u"a:0"_s, u"a:65536"_s, u"a:1111;UID=dba"_s,
                              u"a b:1"_s, u"a:01"_s, u"[::1"_s})
        bad("odbc-server", value);
    for (const auto &value : {u"lib/driver.so"_s, u"/a;PWD=b"_s, u"{a}"_s, u"a=b"_s})
        bad("odbc-driver", value);
    for (const char *key : {"graph", "position-property"}) {
        for (const auto &value :
             {u"<urn:g>"_s, u"nmm"_s, u"/a"_s, u"urn:a b"_s, u"urn:"_s, u"urn:a\"b"_s, u"urn:a\\b"_s})
            bad(key, value);
    }
    for (const char *key : {"certificate-authority", "client-certificate", "client-key"})
        bad(key, u"ca.pem"_s);
    bad("user", u"anna\nb"_s);
}

void TestServerSettings::aValueThatIsNoneIsToldOfOnceAndLeftOut()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, value);
    (void)ServerSettings::ofEndpoint(); // all is good again
    (void)ServerSettings::ofVirtuoso();
    QVERIFY(set(key.constData(), value));
    const LogLines log("kestrel.servers");
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(printed(ServerSettings::ofEndpoint()), printed(ServerSettings()));
        QCOMPARE(printed(ServerSettings::ofVirtuoso()), printed(ServerSettings()));
    }
    QCOMPARE(log.all().size(), 1);
    QVERIFY(log.all().constFirst().startsWith("setting "_L1 + QLatin1StringView(key) + " is not "_L1));
}

void TestServerSettings::goodValues_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("value");
    const auto good = [](const char *key, const QString &value) {
        QTest::addRow("%s %ls", key, qUtf16Printable(value)) << QByteArray(key) << value;
    };
    good("query-address", u"http://127.0.0.1:8890/sparql?default-graph-uri=urn:a"_s);
    good("query-address", u"http://[::1]:8890/sparql"_s);
    for (const auto &value :
         {u"localhost:1111"_s, u"10.0.0.7:1"_s, u"[::1]:65535"_s, u"a-b_c.example:64999"_s})
        good("odbc-server", value);
    for (const auto &value : {u"Virtuoso ODBC"_s, u"/usr/lib/x86_64-linux-gnu/odbc/virtodbcu_r.so"_s})
        good("odbc-driver", value);
    for (const auto &value : {u"http://a.example/videos"_s, u"urn:überall:%20"_s, u"urn:uuid:1#2?3"_s})
        good("graph", value);
    good("user", u"Åse B."_s);
    good("client-key", u"/home/anna/my key.pem"_s);
}

void TestServerSettings::goodValues()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, value);
    QVERIFY(set(key.constData(), u"  "_s + value + u' '));
    const LogLines log("kestrel.servers");
    const QString all = printed(ServerSettings::ofEndpoint()) + printed(ServerSettings::ofVirtuoso());
    QVERIFY2(all.contains(value), qPrintable(all));
    QCOMPARE(log.all(), QStringList());
}

void TestServerSettings::anEmptyPositionIsTheUsualOne()
{
    QVERIFY(set("position-property", u" "_s));
    QCOMPARE(ServerSettings::ofEndpoint().positionProperty, runTime);
}

void TestServerSettings::numbersStayInTheirRanges()
{
    const auto take = [](const char *key, int value) {
        GVariant *number = g_variant_ref_sink(g_variant_new_int32(value));
        GSettingsSchema *schema = nullptr;
        g_object_get(settings(), "settings-schema", &schema, nullptr);
        GSettingsSchemaKey *schemaKey = g_settings_schema_get_key(schema, key);
        const bool isTaken = g_settings_schema_key_range_check(schemaKey, number);
        g_settings_schema_key_unref(schemaKey);
        g_settings_schema_unref(schema);
        g_variant_unref(number);
        return isTaken;
    };
    QVERIFY(take("poll-interval", 0));
    QVERIFY(!take("poll-interval", -1));
    QVERIFY(take("poll-interval", 86400));
    QVERIFY(!take("poll-interval", 86401));
    QVERIFY(!take("timeout", 0));
    QVERIFY(take("timeout", 3600));
    QVERIFY(!take("timeout", 3601));
}

void TestServerSettings::aPasswordInAnAddressGetsIntoNoLog()
{
    (void)ServerSettings::ofEndpoint();
    QVERIFY(set("query-address", u"http://anna:hunter2@a.example/sparql"_s));
    const LogLines log("kestrel.servers");
    QVERIFY(ServerSettings::ofEndpoint().queryAddress.isEmpty());
    QCOMPARE(
        log.all(),
        QStringList(u"setting query-address is not an http or https address without a name and a password: "
                    "its default holds"_s));
}

QTEST_GUILESS_MAIN(TestServerSettings)
#include "test_serversettings.moc"
