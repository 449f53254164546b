// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kestrelservice.h"
#include "app/remotecontrol.h"
#include "controllerfixture.h"
#include "data/thumbnailhelper.h"
#include "data/thumbnailpaths.h"
#include "data/videoconstants.h"
#include "library/myallvideoswidget.h"
#include "platform/media/videowidget.h"
#include "platform/sparql/sparqlquery.h"
#include "platform/toolkit/banner.h"
#include "platform/toolkit/scenemanager.h"
#include "player/playercontroller.h"
#include "player/playerpage.h"
#include "support/fakedevice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString Name = u"org.mpris.MediaPlayer2.com.harrow.Kestrel"_s;
const QString Path = u"/org/mpris/MediaPlayer2"_s;
const QString Root = u"org.mpris.MediaPlayer2"_s;
const QString Player = u"org.mpris.MediaPlayer2.Player"_s;
const QString Properties = u"org.freedesktop.DBus.Properties"_s;

} // namespace

// A media key, a headset's button or the lock screen, over the bus, and the program behind it.
class RemoteControlTest : public ControllerFixture
{
    Q_OBJECT

public:
    using ControllerFixture::ControllerFixture;

private Q_SLOTS:
    void initTestCase();
    void init() { m_seeked.clear(); }
    void cleanup();

    void nameIsTakenWithTheFirstVideoAndKeptInTheList();
    void programTellsWhatItIs();
    void videoTellsWhatItIs();
    void passwordOfAStreamIsNobodysBusiness();
    void playAndPauseAreTheButtonsOfThePage();
    void playFromTheListGoesOnWhereItWasLeft();
    void playDuringACallIsRefusedWithTheSameText();
    void underALockNothingWithAPictureStarts_data();
    void underALockNothingWithAPictureStarts();
    void stopIsTheBackButton();
    void openUriIsARequestOfAnotherProgram();
    void placeAndVolumeReachTheVideo();
    void everyJumpIsTold();
    void pictureIsTheStillOfThePausedFrameElseTheListsPicture();
    void quitKeepsThePlace();
    void raiseBringsTheWindow();

public Q_SLOTS:
    void seeked(qlonglong position) { m_seeked.append(position / 1000000); }

private:
    [[nodiscard]] QDBusMessage ask(const QString &interface, const QString &method,
                                   const QVariantList &arguments = {});
    [[nodiscard]] QVariant get(const QString &property, const QString &interface = Player)
    {
        const QDBusMessage reply = ask(Properties, u"Get"_s, {interface, property});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    [[nodiscard]] QVariantMap metadata() { return qdbus_cast<QVariantMap>(get(u"Metadata"_s)); }
    void press(const QString &method)
    {
        const QDBusMessage reply = ask(Player, method);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    [[nodiscard]] bool isOwned() const { return m_caller.interface()->isServiceRegistered(Name); }
    // Video 1, once stopped at second 20, plays up to `second`, and the controls are on the bus.
    void playUntil(int second);
    void leaveForTheList();
    [[nodiscard]] AvloRenderer::State state() const { return m_controller->playerController()->state(); }
    [[nodiscard]] QString lastPlay() const
    {
        return backend()->commands().filter(u"play "_s).join(u'\n').section(u'\n', -1);
    }

    QDBusConnection m_caller{u"none"_s};
    QList<qlonglong> m_seeked; // seconds
};

void RemoteControlTest::initTestCase()
{
    prepare();
    fakes::Context::install();
    m_caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"caller"_s);
    QVERIFY(m_caller.isConnected());
    QVERIFY(m_caller.connect(Name, Path, Player, u"Seeked"_s, this, SLOT(seeked(qlonglong))));
}

void RemoteControlTest::cleanup()
{
    delete banner();
    clean();
    fakes::Context::set(VIDEO_ROUTE_PROPERTY, QVariant());
    QTRY_VERIFY(!isOwned());
}

QDBusMessage RemoteControlTest::ask(const QString &interface, const QString &method,
                                    const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Name, Path, interface, method);
    call.setArguments(arguments);
    const QDBusPendingCall reply = m_caller.asyncCall(call);
    if (!QTest::qWaitFor([&reply] { return reply.isFinished(); }))
        return QDBusMessage::createError(u"none"_s, u"no answer"_s);
    return reply.reply();
}

void RemoteControlTest::playUntil(int second)
{
    tap(video(1, 20));
    QTRY_COMPARE(state(), AvloRenderer::Playing);
    QTRY_COMPARE(m_controller->findChild<RemoteControl *>()->serviceName(), Name);
    backend()->advance(std::chrono::seconds(second - 20));
    backend()->clearCommands();
    m_store.clear();
}

void RemoteControlTest::leaveForTheList()
{
    QTest::keyClick(&m_window, Qt::Key_Backspace);
    QCOMPARE(stack(), u"library"_s);
    QTRY_COMPARE(state(), AvloRenderer::Paused);
    QTRY_VERIFY(player()->isSavingDone());
    backend()->clearCommands();
}

void RemoteControlTest::nameIsTakenWithTheFirstVideoAndKeptInTheList()
{
    start();
    QVERIFY(!isOwned());
    playUntil(32);
    QVERIFY(isOwned());
    leaveForTheList();
    QVERIFY(isOwned());
}

void RemoteControlTest::programTellsWhatItIs()
{
    start();
    playUntil(21);
    QCOMPARE(get(u"DesktopEntry"_s, Root), QVariant(u"com.harrow.Kestrel"_s));
    QCOMPARE(get(u"CanQuit"_s, Root), QVariant(true));
    QCOMPARE(get(u"CanRaise"_s, Root), QVariant(true));
    QCOMPARE(get(u"SupportedUriSchemes"_s, Root),
             QVariant(QStringList{u"file"_s, u"http"_s, u"https"_s, u"rtsp"_s, u"mms"_s}));
    QVERIFY(get(u"SupportedMimeTypes"_s, Root).toStringList().contains(u"video/mp4"_s));
}

// Every program of the session can read what is told on the bus.
void RemoteControlTest::passwordOfAStreamIsNobodysBusiness()
{
    start();
    VideoInfo stream = video(1);
    stream.url = u"http://me:secret@127.0.0.1/film.mp4"_s;
    tap(stream);
    QTRY_COMPARE(state(), AvloRenderer::Playing);
    QTRY_VERIFY(isOwned());
    QCOMPARE(metadata().value(u"xesam:url"_s), QVariant(u"http://127.0.0.1/film.mp4"_s));
    QCOMPARE(played(), stream.url);
}

void RemoteControlTest::videoTellsWhatItIs()
{
    start();
    playUntil(32);
    const QVariantMap first = metadata();
    QCOMPARE(first.value(u"xesam:title"_s), QVariant(u"video 1"_s));
    QCOMPARE(first.value(u"xesam:url"_s), QVariant(u"file:///videos/1.mp4"_s));
    QCOMPARE(first.value(u"mpris:length"_s), QVariant(qlonglong(60000000)));
    QCOMPARE(get(u"Position"_s), QVariant(qlonglong(32000000)));
    QCOMPARE(get(u"PlaybackStatus"_s), QVariant(u"Playing"_s));
    QCOMPARE(get(u"CanSeek"_s), QVariant(true));
    VideoInfo nameless = video(2);
    nameless.title.clear();
    m_controller->goToLocalVideosPage();
    m_controller->play(nameless);
    Q_EMIT player()->savingReady();
    QTRY_COMPARE(metadata().value(u"xesam:title"_s), QVariant(u"2.mp4"_s));
    QVERIFY(metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>()
            != first.value(u"mpris:trackid"_s).value<QDBusObjectPath>());
}

void RemoteControlTest::playAndPauseAreTheButtonsOfThePage()
{
    start();
    playUntil(32);
    press(u"Play"_s); // it does already
    press(u"Pause"_s);
    QTRY_COMPARE(state(), AvloRenderer::Paused);
    QTRY_COMPARE(get(u"PlaybackStatus"_s), QVariant(u"Paused"_s));
    // As at any pause the place is kept.
    QTRY_COMPARE(m_store.texts(SparqlQuery::UpdateStatement).filter(u"nmm:runTime \"32\""_s).size(), 1);
    press(u"PlayPause"_s);
    QTRY_COMPARE(state(), AvloRenderer::Playing);
    QTRY_COMPARE(get(u"PlaybackStatus"_s), QVariant(u"Playing"_s));
    QCOMPARE(lastPlay(), QString()); // it went on and did not begin anew
}

void RemoteControlTest::playFromTheListGoesOnWhereItWasLeft()
{
    start();
    playUntil(32);
    leaveForTheList();
    press(u"Play"_s);
    QTRY_COMPARE(stack(), u"library player"_s);
    QTRY_COMPARE(lastPlay(), u"play file:///videos/1.mp4 32"_s);
    QCOMPARE(player()->backButtonType(), PlayerPage::NormalBackButton); // as after a tap
    QTRY_COMPARE(state(), AvloRenderer::Playing);
}

void RemoteControlTest::playDuringACallIsRefusedWithTheSameText()
{
    start();
    playUntil(32);
    press(u"Pause"_s);
    QTRY_COMPARE(state(), AvloRenderer::Paused);
    FakeCalls::active = 1;
    backend()->clearCommands();
    press(u"Play"_s);
    QTRY_VERIFY(banner());
    QCOMPARE(banner()->title(), qtTrId("qtn_vide_error_call"));
    QVERIFY(library()->localVideosWidget()->isCallRefused());
    QCOMPARE(backend()->commands(), QStringList());
    delete banner();
    Q_EMIT player()->goBack();
    press(u"Play"_s);
    QTRY_VERIFY(banner());
    QCOMPARE(stack(), u"library"_s);
    QCOMPARE(backend()->commands(), QStringList());
    FakeCalls::active = 0;
    press(u"Play"_s);
    QTRY_COMPARE(stack(), u"library player"_s);
}

void RemoteControlTest::underALockNothingWithAPictureStarts_data()
{
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("device lock") << 0 << true << u"builtin"_s << false;
    QTest::newRow("key lock") << 1 << true << u"builtin"_s << false;
    QTest::newRow("device lock, sound only") << 0 << false << u"builtin"_s << true;
    QTest::newRow("device lock, on a TV") << 0 << true << u"tvout"_s << true;
    QTest::newRow("key lock, here and on a TV") << 1 << true << u"builtinandtvout"_s << true;
}

void RemoteControlTest::underALockNothingWithAPictureStarts()
{
    QFETCH(int, lock);
    QFETCH(bool, picture);
    QFETCH(QString, route);
    QFETCH(bool, goesOn);
    if (!picture)
        m_media.size = {};
    start();
    playUntil(32);
    press(u"Pause"_s);
    QTRY_COMPARE(state(), AvloRenderer::Paused);
    m_controller->deviceLockStatusChanged(lock, 1);
    fakes::Context::set(VIDEO_ROUTE_PROPERTY, route);
    backend()->clearCommands();
    press(u"Play"_s);
    // A wish of another kind comes through no earlier than the one before it.
    (void)ask(Properties, u"Set"_s, {Player, u"Volume"_s, QVariant::fromValue(QDBusVariant(0.25))});
    QTRY_VERIFY(backend()->commands().contains(u"volume 0.25"_s));
    QCOMPARE(backend()->commands().contains(u"resume"_s), goesOn);
    if (goesOn)
        return;
    m_controller->deviceLockStatusChanged(lock, 0);
    QCOMPARE(backend()->commands(), QStringList(u"volume 0.25"_s)); // an open lock starts nothing by itself
    press(u"Play"_s);
    QTRY_COMPARE(state(), AvloRenderer::Playing);
}

void RemoteControlTest::stopIsTheBackButton()
{
    start();
    playUntil(32);
    press(u"Stop"_s);
    QTRY_COMPARE(stack(), u"library"_s);
    QTRY_COMPARE(get(u"PlaybackStatus"_s), QVariant(u"Stopped"_s));
    QVERIFY(backend()->commands().contains(u"stop"_s));
    QCOMPARE(m_store.texts(SparqlQuery::UpdateStatement).filter(u"nmm:runTime \"32\""_s).size(), 1);
    // Nobody's place is lost to a button on a cable.
    press(u"Play"_s);
    QTRY_COMPARE(lastPlay(), u"play file:///videos/1.mp4 32"_s);
}

void RemoteControlTest::openUriIsARequestOfAnotherProgram()
{
    start();
    playUntil(32);
    m_store.answerWith(
        {{u"urn:uuid:2"_s, u"video 2"_s, u"2.mp4"_s, 60, 7, u"video/mp4"_s, u"file:///videos/2.mp4"_s, 2}});
    QCOMPARE(ask(Player, u"OpenUri"_s, {u"file:///videos/2.mp4"_s}).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(stack(), u"player"_s);
    QTRY_COMPARE(lastPlay(), u"play file:///videos/2.mp4 7"_s);
    QCOMPARE(m_store.texts(SparqlQuery::UpdateStatement).filter(u"nmm:runTime \"32\""_s).size(), 1);
    QCOMPARE(player()->backButtonType(), PlayerPage::TvMainViewBackButton);
    QCOMPARE(ask(Player, u"OpenUri"_s, {u"gopher://a"_s}).type(), QDBusMessage::ErrorMessage);
}

void RemoteControlTest::placeAndVolumeReachTheVideo()
{
    start();
    playUntil(32);
    QCOMPARE(ask(Player, u"Seek"_s, {qlonglong(5000000)}).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(backend()->commands(), QStringList(u"seek 37000"_s));
    const QVariant track = metadata().value(u"mpris:trackid"_s);
    QCOMPARE(ask(Player, u"SetPosition"_s, {track, qlonglong(11500000)}).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(backend()->commands().value(1), u"seek 11500"_s);
    QCOMPARE(ask(Properties, u"Set"_s, {Player, u"Volume"_s, QVariant::fromValue(QDBusVariant(0.5))}).type(),
             QDBusMessage::ReplyMessage);
    QTRY_COMPARE(backend()->commands().value(2), u"volume 0.5"_s);
    QTRY_COMPARE(get(u"Volume"_s), QVariant(0.5));
}

void RemoteControlTest::everyJumpIsTold()
{
    start();
    playUntil(32);
    QTRY_COMPARE(m_seeked, QList<qlonglong>{20}); // where it began
    QTest::keyClick(&m_window, Qt::Key_Right);
    QTRY_COMPARE(m_seeked, (QList<qlonglong>{20, 42}));
    QTest::keyClick(&m_window, Qt::Key_Left);
    QTRY_COMPARE(m_seeked, (QList<qlonglong>{20, 42, 32}));
    // Another video begins somewhere else.
    m_controller->findChild<KestrelService *>()->play({u"file:///videos/1.mp4"_s}, 9);
    QTRY_COMPARE(m_seeked, (QList<qlonglong>{20, 42, 32, 9}));
}

void RemoteControlTest::pictureIsTheStillOfThePausedFrameElseTheListsPicture()
{
    const QString url = u"file:///videos/1.mp4"_s;
    const QString listed = ThumbnailPaths::defaultPath(url, THUMBNAIL_FLAVOR);
    const QString still = ThumbnailPaths::pausePath(url, THUMBNAIL_FLAVOR);
    const auto picture
        = [this] { return QUrl(metadata().value(u"mpris:artUrl"_s).toString()).toLocalFile(); };
    ThumbnailHelper::instance()->deletePauseThumbnail(url);
    start();
    playUntil(32);
    QCOMPARE(picture(), QString());
    // The thumbnailer is through with it.
    QVERIFY(QDir().mkpath(QFileInfo(listed).path()));
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(listed, "JPEG"));
    ThumbnailHelper::instance()->thumbnailerReady(QUrl(url), QUrl::fromLocalFile(listed));
    QTRY_COMPARE(picture(), listed);
    press(u"Pause"_s);
    QTRY_COMPARE(picture(), still);
    QVERIFY(QFileInfo::exists(still));
    ThumbnailHelper::instance()->deletePauseThumbnail(url);
    QTRY_COMPARE(picture(), listed);
    QVERIFY(QFile::remove(listed));
}

void RemoteControlTest::quitKeepsThePlace()
{
    start();
    playUntil(32);
    QTimer::singleShot(
        0, this, [this] { m_caller.asyncCall(QDBusMessage::createMethodCall(Name, Path, Root, u"Quit"_s)); });
    QCOMPARE(QCoreApplication::exec(), 0);
    const QStringList places = m_store.texts(SparqlQuery::UpdateStatement).filter(u"nmm:runTime"_s);
    QVERIFY(!places.isEmpty());
    QVERIFY2(places.constFirst().contains(u"<urn:uuid:1> nmm:runTime \"32\""_s),
             qPrintable(places.constFirst()));
}

void RemoteControlTest::raiseBringsTheWindow()
{
    start();
    playUntil(21);
    m_window.showMinimized();
    QTRY_VERIFY(m_window.isMinimized());
    QCOMPARE(ask(Root, u"Raise"_s).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!m_window.isMinimized());
}

int main(int argc, char **argv)
{
    return runControllerTest<RemoteControlTest>(argc, argv);
}
#include "tst_remotecontrol.moc"
