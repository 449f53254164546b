// SPDX-License-Identifier: GPL-3.0-or-later
#include <platform/media/addresstext.h>
#include <platform/media/gst/playableaddress.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class AddressesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordsStayHere_data();
    void passwordsStayHere();
    void addressesThatPeopleWrite_data();
    void addressesThatPeopleWrite();
    void addressesThatAreNone_data();
    void addressesThatAreNone();
};

void AddressesTest::passwordsStayHere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << u"http://host/film.mp4"_s << u"http://host/film.mp4"_s;
    QTest::newRow("both") << u"http://me:secret@host:80/a?b"_s << u"http://host:80/a?b"_s;
    QTest::newRow("name alone") << u"rtsp://me@host/a"_s << u"rtsp://host/a"_s;
    QTest::newRow("a password with an @") << u"http://me:se@cret@host/a"_s << u"http://host/a"_s;
    QTest::newRow("an @ in the path") << u"http://host/@me/a@b"_s << u"http://host/@me/a@b"_s;
    QTest::newRow("an @ in the question") << u"http://host?mail=a@b"_s << u"http://host?mail=a@b"_s;
    QTest::newRow("two in a line") << u"from http://a:b@host/x (URL: https://c:d@h/y), see a@b"_s
                                   << u"from http://host/x (URL: https://h/y), see a@b"_s;
    QTest::newRow("capitals") << u"HTTP://Me:Secret@Host/"_s << u"HTTP://Host/"_s;
    QTest::newRow("a file") << u"file:///home/me/a@b.mp4"_s << u"file:///home/me/a@b.mp4"_s;
    QTest::newRow("one stroke") << u"http:/me:secret@host/a"_s << u"http:/host/a"_s;
    QTest::newRow("no address") << u"me: write to a@b"_s << u"me: write to a@b"_s;
}

void AddressesTest::passwordsStayHere()
{
    QFETCH(QString, text);
    QTEST(withoutCredentials(text), "shown");
}

void AddressesTest::addressesThatPeopleWrite_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("played");
    QTest::newRow("blanks in a file's name")
        << u"file:///v/my film #1.mp4"_s << QByteArray("file:///v/my%20film%20%231.mp4");
    QTest::newRow("a stray per cent") << u"file:///v/100%.mp4"_s << QByteArray("file:///v/100%25.mp4");
    QTest::newRow("escaped already") << u"file:///v/a%20b.mp4"_s << QByteArray("file:///v/a%20b.mp4");
    QTest::newRow("a host of its own") << u"file://localhost/v/a.mp4"_s << QByteArray("file:///v/a.mp4");
    QTest::newRow("a web address") << u"http://host/a%20b.mp4?x=1#t=3"_s
                                   << QByteArray("http://host/a%20b.mp4?x=1#t=3");
    QTest::newRow("blanks in a web address")
        << u"http://host/my film.mp4?a=b c"_s << QByteArray("http://host/my%20film.mp4?a=b%20c");
    QTest::newRow("letters of the world")
        << u"https://host/\u00e4\u3042.mp4"_s << QByteArray("https://host/%C3%A4%E3%81%82.mp4");
    QTest::newRow("a host of the world")
        << u"http://b\u00fccher.example/a.mp4"_s << QByteArray("http://xn--bcher-kva.example/a.mp4");
    QTest::newRow("an escaped slash stays")
        << u"http://host/a%2Fb c.mp4"_s << QByteArray("http://host/a%2Fb%20c.mp4");
    QTest::newRow("another scheme") << u"rtsp://host/a b"_s << QByteArray("rtsp://host/a%20b");
    QTest::newRow("no address at all") << u"film.mp4"_s << QByteArray("film.mp4");
    QTest::newRow("a host that is none") << u"http://[::/a b.mp4"_s << QByteArray("http://[::/a b.mp4");
}

void AddressesTest::addressesThatPeopleWrite()
{
    QFETCH(QString, written);
    QTEST(playableAddress(written), "played");
}

void AddressesTest::addressesThatAreNone_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("playable");
    QTest::newRow("a file") << QByteArray("file:///v/a.mp4") << true;
    QTest::newRow("a server") << QByteArray("http://host:8080/a.mp4?b=c") << true;
    QTest::newRow("a server by its number") << QByteArray("rtsp://[::1]:554/live") << true;
    QTest::newRow("a server with a name and a password") << QByteArray("https://me:x%20y@host/a") << true;
    QTest::newRow("a scheme of its own") << QByteArray("udp://239.0.0.1:5000") << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("a name") << QByteArray("film.mp4") << false;
    QTest::newRow("no host") << QByteArray("http:///film.mp4") << false;
    QTest::newRow("no host, and a port") << QByteArray("rtsp://:554/live") << false;
    QTest::newRow("a port that is none") << QByteArray("HTTP://host:99999/a") << false;
    QTest::newRow("a host that is none") << QByteArray("http://[::/a") << false;
}

void AddressesTest::addressesThatAreNone()
{
    QFETCH(QByteArray, address);
    QTEST(isPlayableAddress(address), "playable");
}

QTEST_GUILESS_MAIN(AddressesTest)
#include "tst_addresses.moc"
