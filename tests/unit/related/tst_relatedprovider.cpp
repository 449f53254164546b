// SPDX-License-Identifier: GPL-3.0-or-later
#include "localserver.h"
#include "provider.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray walk
    = R"({"videos":[{"title":"A walk","address":"walk.mp4","thumbnail":"walk.png","duration":125}]})";

RelatedVideo film()
{
    RelatedVideo video;
    video.url = u"file:///home/user/Videos/secret%20folder/film.mp4"_s;
    video.title = u"Fish & chips + 1=2 #ü"_s;
    return video;
}

} // namespace

// What a provider is asked, and what of it is kept when the video or the provider is another.
class TestRelatedProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void whatIsSent();
    void whatItIsAsked_data();
    void whatItIsAsked();
    void aVideoWithoutANameIsNotAskedAbout_data();
    void aVideoWithoutANameIsNotAskedAbout();
    void withoutAnAddressNothingIsSent_data();
    void withoutAnAddressNothingIsSent();
    void itFollowsRedirects();
    void anotherHostLearnsNothingMore();
    void aNameAndAPasswordAreToldWhoAsksForThem();
    void nothingFound();
    void theKindOfContentIsNotLookedAt_data();
    void theKindOfContentIsNotLookedAt();
    void theAnswerForTheVideoBeforeIsDropped();
    void anAnswerThatIsBeingReadIsDroppedToo();
    void anEmptiedAddressEndsEverything();
    void anotherAddressForgetsTheListOfTheOneBefore();
    void theSameAddressChangesNothing();
    void itEndsWhileItAsks();

private:
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<Provider> m_provider;
};

void TestRelatedProvider::init()
{
    m_server = std::make_unique<LocalServer>();
    m_server->answers.insert("/related", {LocalServer::ok(walk)});
    m_provider = std::make_unique<Provider>();
}

// Every byte of it.
void TestRelatedProvider::whatIsSent()
{
    m_provider->setAddress(m_server->url(u"/related?key=1#top"_s));
    const QSignalSpy changed(m_provider.get(), &Provider::changed);
    m_provider->look(film());
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(m_provider->videos().size(), 1);
    QCOMPARE(m_provider->videos().constFirst().url, m_server->url(u"/walk.mp4"_s).toString());
    QByteArrayList lines = m_server->requests.value(0).split('\n');
    QCOMPARE(lines.takeFirst(),
             QByteArray("GET /related?key=1&title=Fish%20%26%20chips%20%2B%201%3D2%20%23%C3%BC HTTP/1.1\r"));
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines.join('\n').replace('\r', "").trimmed(),
             "Accept-Encoding: identity\nAccept-Language: *\nAccept: application/json\nConnection: "
             "Keep-Alive\nHost: "
                 + m_server->url(QString()).authority().toLatin1() + "\nUser-Agent: Kestrel");
}

void TestRelatedProvider::whatItIsAsked_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("episode");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("an episode") << u"T"_s << u"f.mp4"_s << u"A & B"_s << 0
                                << QByteArray("title=T&series=A%20%26%20B&episode=0");
    QTest::newRow("no title") << u" "_s << u"a film.2.mp4"_s << QString() << -1
                              << QByteArray("title=a%20film.2");
    QTest::newRow("line breaks") << u"a\nb\u202ec"_s << QString() << QString() << -1
                                 << QByteArray("title=a%20bc");
    QTest::newRow("long") << QString(10'000, u'W') << QString() << QString(10'000, u'S') << 3
                          << "title=" + QByteArray(200, 'W') + "&series=" + QByteArray(200, 'S')
            + "&episode=3";
}

void TestRelatedProvider::whatItIsAsked()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(QString, series);
    QFETCH(int, episode);
    QFETCH(QByteArray, query);
    RelatedVideo video = film();
    video.title = title;
    video.fileName = fileName;
    video.series = series;
    video.episode = episode;
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(video);
    QTRY_COMPARE(m_provider->videos().size(), 1);
    QCOMPARE(m_server->requests.value(0).split(' ').value(1), "/related?" + query);
}

// A stream has no name but its address, which is nobody's business.
void TestRelatedProvider::aVideoWithoutANameIsNotAskedAbout_data()
{
    QTest::addColumn<QString>("title");
    for (const QString &title : {QString(), u"  \n"_s, u"\u202e\u200b"_s})
        QTest::addRow("%d characters", int(title.size())) << title;
}

void TestRelatedProvider::aVideoWithoutANameIsNotAskedAbout()
{
    QFETCH(QString, title);
    RelatedVideo stream;
    stream.url = u"https://user:secret@videos.example.org/private/film"_s;
    stream.title = title;
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(stream);
    QVERIFY(!m_provider->isAsking());
    QVERIFY(!m_provider->hasFailed());
}

void TestRelatedProvider::withoutAnAddressNothingIsSent_data()
{
    QTest::addColumn<QString>("address");
    for (const QString &address : {u""_s, u"   "_s, u"videos"_s, u"videos.example.org/related"_s,
                                   u"file:///etc/passwd"_s, u"ftp://127.0.0.1/"_s, u"javascript:alert(1)"_s})
        QTest::newRow(qPrintable(address)) << address;
}

void TestRelatedProvider::withoutAnAddressNothingIsSent()
{
    QFETCH(QString, address);
    if (!QUrl(address).isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^no address of a provider: "_s));
    m_provider->setAddress(QUrl(address));
    m_provider->look(film());
    QVERIFY(!m_provider->isAsking());
    QVERIFY(m_provider->findChildren<QObject *>().isEmpty());
}

void TestRelatedProvider::itFollowsRedirects()
{
    m_server->answers.insert("/one", {LocalServer::redirect("/two")});
    m_server->answers.insert("/two", {LocalServer::redirect("/deep/three")});
    m_server->answers.insert("/deep/three", {LocalServer::ok(walk)});
    m_provider->setAddress(m_server->url(u"/one"_s));
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    QCOMPARE(m_provider->videos().constFirst().url, m_server->url(u"/deep/walk.mp4"_s).toString());
}

// It gets the address that the provider wrote, and neither the title nor a name and password of the first.
void TestRelatedProvider::anotherHostLearnsNothingMore()
{
    LocalServer other(QHostAddress(u"127.0.0.2"_s));
    other.answers.insert("/b", {LocalServer::ok(walk, "Set-Cookie: a=b\r\n")});
    m_server->answers.insert("/related", {LocalServer::redirect(other.url(u"/b"_s).toEncoded())});
    QUrl address = m_server->url(u"/related"_s);
    address.setUserInfo(u"guest:secret"_s);
    m_provider->setAddress(address);
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    QVERIFY(other.requests.value(0).startsWith("GET /b HTTP/1.1\r\n"));
    QCOMPARE(other.header(0, "authorization"), QByteArray());
    QCOMPARE(other.header(0, "referer"), QByteArray());
    // And is not known again.
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    QCOMPARE(other.header(1, "cookie"), QByteArray());
}

void TestRelatedProvider::aNameAndAPasswordAreToldWhoAsksForThem()
{
    m_server->answers.insert("/closed",
                             {LocalServer::status(401, "WWW-Authenticate: Basic realm=\"videos\"\r\n")});
    QUrl address = m_server->url(u"/closed"_s);
    address.setUserInfo(u"guest:secret"_s);
    QTest::ignoreMessage(QtWarningMsg, "nothing from the provider: the server says 401");
    const QSignalSpy failed(m_provider.get(), &Provider::failed);
    m_provider->setAddress(address);
    m_provider->look(film());
    QTRY_COMPARE(failed.size(), 1); // they are not the right ones
    QCOMPARE(m_server->header(0, "authorization"), QByteArray());
    QCOMPARE(m_server->header(1, "authorization"), "Basic " + QByteArray("guest:secret").toBase64());
}

void TestRelatedProvider::nothingFound()
{
    m_server->answers.insert("/related", {LocalServer::status(204)});
    m_provider->setAddress(m_server->url(u"/related"_s));
    const QSignalSpy changed(m_provider.get(), &Provider::changed);
    m_provider->look(film());
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(m_provider->videos().size(), 0);
    QVERIFY(!m_provider->hasFailed());
}

void TestRelatedProvider::theKindOfContentIsNotLookedAt_data()
{
    QTest::addColumn<QByteArray>("header");
    for (const QByteArray header :
         {"", "Content-Type: text/html; charset=utf-16\r\n", "Content-Type: image/png\r\n",
          "Content-Type: \r\n", "Content-Disposition: attachment\r\n"})
        QTest::newRow(header.trimmed()) << header;
}

void TestRelatedProvider::theKindOfContentIsNotLookedAt()
{
    QFETCH(QByteArray, header);
    m_server->answers.insert("/related", {LocalServer::ok(walk, header)});
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
}

void TestRelatedProvider::theAnswerForTheVideoBeforeIsDropped()
{
    m_provider->setAddress(m_server->url(u"/silent"_s));
    m_provider->look(film()); // is never answered
    QTRY_COMPARE(m_server->requests.size(), 1);
    const QSignalSpy failed(m_provider.get(), &Provider::failed);
    m_server->answers.insert("/silent", {LocalServer::ok(walk)});
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    QCOMPARE(m_server->left, 1); // the first question was called back
    QCOMPARE(failed.size(), 0);
}

// The longest that is allowed takes a while, in which nothing waits for it.
void TestRelatedProvider::anAnswerThatIsBeingReadIsDroppedToo()
{
    m_server->answers.insert(
        "/related", {LocalServer::ok("{\"videos\":[" + QByteArray("[],").repeated(330'000) + walk.mid(11))});
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(film());
    QTRY_VERIFY(m_provider->findChildren<QObject *>().isEmpty()); // it is here
    const QSignalSpy changed(m_provider.get(), &Provider::changed);
    m_server->answers.insert("/related", {LocalServer::status(204)});
    m_provider->look(film());
    QVERIFY(m_provider->isAsking());
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(m_provider->videos().size(), 0);
    QVERIFY(!m_provider->isAsking());
}

void TestRelatedProvider::anEmptiedAddressEndsEverything()
{
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    m_provider->fetchPicture(m_provider->videos().constFirst()); // is never answered
    QTRY_COMPARE(m_server->requests.size(), 2);
    const QSignalSpy changed(m_provider.get(), &Provider::changed);
    const QSignalSpy failed(m_provider.get(), &Provider::failed);
    const RelatedVideo entry = m_provider->videos().constFirst();
    m_provider->setAddress(QUrl());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_provider->videos().size(), 0);
    QTRY_COMPARE(m_server->left, 1);
    m_provider->look(film());
    m_provider->fetchPicture(entry);
    QVERIFY(!m_provider->isAsking());
    QTRY_VERIFY(m_provider->findChildren<QObject *>().isEmpty());
    QCOMPARE(m_server->requests.size(), 2);
    QCOMPARE(failed.size(), 0);
}

void TestRelatedProvider::anotherAddressForgetsTheListOfTheOneBefore()
{
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    m_provider->setAddress(m_server->url(u"/silent"_s));
    QCOMPARE(m_provider->videos().size(), 0);
    m_provider->look(film());
    QTRY_COMPARE(m_server->requests.size(), 2);
    m_provider->setAddress(m_server->url(u"/related"_s));
    QVERIFY(!m_provider->isAsking());
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
}

void TestRelatedProvider::theSameAddressChangesNothing()
{
    m_provider->setAddress(m_server->url(u"/related"_s));
    m_provider->look(film());
    QTRY_COMPARE(m_provider->videos().size(), 1);
    const QSignalSpy changed(m_provider.get(), &Provider::changed);
    m_provider->setAddress(m_server->url(u"/related"_s));
    QCOMPARE(m_provider->videos().size(), 1);
    QCOMPARE(changed.size(), 0);
}

void TestRelatedProvider::itEndsWhileItAsks()
{
    m_provider->setAddress(m_server->url(u"/silent"_s));
    m_provider->look(film());
    RelatedVideo entry = film();
    entry.picture = m_server->url(u"/silent.png"_s).toString();
    m_provider->fetchPicture(entry);
    QTRY_COMPARE(m_server->requests.size(), 2);
    m_provider.reset();
    QTRY_COMPARE(m_server->left, 2);
}

QTEST_GUILESS_MAIN(TestRelatedProvider)
#include "tst_relatedprovider.moc"
