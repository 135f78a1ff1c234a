#include "map/tileclient.h"

#include "data/mbtiles.h"
#include "data/tilecache.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A tile that failed is asked for again after this long, not at every repaint.
constexpr int retrySeconds = 120;
constexpr int imagesKept = 600;

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

// What every client of the program shares: one network access (so its connections are
// the program's, kept and reused as one) and the requests running to each server.
struct Traffic
{
    QPointer<QNetworkAccessManager> net; // made for the first request, gone with the application
    QHash<QString, int> running;
    QList<TileClient *> clients;

    QNetworkAccessManager &access()
    {
        if (!net)
            net = new QNetworkAccessManager(QCoreApplication::instance());
        return *net;
    }
    // A request ended: every client with tiles waiting may ask now.
    void release(const QString &server)
    {
        if (--running[server] <= 0)
            running.remove(server);
        for (TileClient *client : std::as_const(clients))
            QMetaObject::invokeMethod(client, "pump", Qt::QueuedConnection);
    }
};

Traffic &traffic()
{
    static Traffic shared;
    return shared;
}

QString serverOf(const QUrl &url)
{
    return url.host() + u':' + QString::number(url.port(url.scheme() == u"https"_s ? 443 : 80));
}

} // namespace

TileClient::TileClient(const QString &cachePath, QObject *parent)
    : QObject(parent)
    , m_cache(std::make_unique<TileCache>(cachePath))
    , m_images(imagesKept)
{
    traffic().clients.append(this);
}

TileClient::~TileClient()
{
    traffic().clients.removeAll(this);
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
        traffic().release(it->server);
    }
}

QString TileClient::userAgent()
{
    return u"Spurwerk/"_s + QString::fromLatin1(SPURWERK_VERSION);
}

TileClient::Key TileClient::keyOf(const maptiles::Tile &tile)
{
    const maptiles::Tile t = maptiles::wrapped(tile);
    return (Key(t.z) << 48) | (Key(quint32(t.x)) << 24) | Key(quint32(t.y));
}

void TileClient::setChoice(const mapsource::Choice &choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    m_images.clear();
    m_expiry.clear();
    m_queue.clear();
    m_failedAt.clear();
    m_offline = false;
    m_file.reset();
    m_fileOk = false;
    if (choice.kind == mapsource::Kind::File) {
        m_file = std::make_unique<MbTiles>(choice.file);
        m_fileOk = bool(m_file->open());
    }
    Q_EMIT arrived();
}

bool TileClient::shows() const
{
    switch (m_choice.kind) {
    case mapsource::Kind::None:
        return false;
    case mapsource::Kind::File:
        return m_fileOk;
    case mapsource::Kind::Address:
        return maptiles::isTemplate(mapsource::urlTemplate(m_choice));
    case mapsource::Kind::OpenStreetMap:
    case mapsource::Kind::OpenTopoMap:
        return true;
    }
    return false;
}

QString TileClient::attribution() const
{
    if (m_fileOk && !m_file->attribution().isEmpty()) {
        // MBTiles files often carry their attribution as HTML links.
        QString text = m_file->attribution();
        text.remove(QRegularExpression(u"<[^>]*>"_s));
        return text.replace(u"&copy;"_s, u"©"_s).simplified();
    }
    return mapsource::attribution(m_choice.kind);
}

int TileClient::lowestZoom() const
{
    return m_fileOk ? m_file->minZoom() : 0;
}

int TileClient::highestZoom() const
{
    return m_fileOk ? m_file->maxZoom() : mapsource::highestZoom(m_choice.kind);
}

QImage TileClient::tile(const maptiles::Tile &wanted, bool fetch)
{
    if (!shows() || wanted.z < 0 || wanted.z > maptiles::highestZoom || wanted.y < 0
        || wanted.y >= (1 << wanted.z))
        return {};
    const maptiles::Tile t = maptiles::wrapped(wanted);
    const Key key = keyOf(t);
    if (const QImage *held = m_images.object(key)) {
        if (fetch && m_expiry.contains(key) && m_expiry.value(key) <= now())
            ask(t);
        return *held;
    }
    if (m_choice.kind == mapsource::Kind::File) {
        QImage image;
        if (const Result<std::optional<QByteArray>> bytes = m_file->tile(t.z, t.x, t.y);
            bytes && bytes->has_value())
            image = QImage::fromData(**bytes);
        m_images.insert(key, new QImage(image));
        return image;
    }
    const Result<std::optional<CachedTile>> stored
        = m_cache->find(mapsource::cacheKey(m_choice), t.z, t.x, t.y);
    if (stored && stored->has_value()) {
        const QImage image = QImage::fromData((*stored)->bytes);
        if (!image.isNull()) {
            m_images.insert(key, new QImage(image));
            m_expiry.insert(key, (*stored)->expiry);
            if (fetch && (*stored)->expiry <= now())
                ask(t);
            return image;
        }
    }
    if (fetch)
        ask(t);
    return {};
}

void TileClient::ask(const maptiles::Tile &t)
{
    const Key key = keyOf(t);
    if (const auto failedAt = m_failedAt.constFind(key);
        failedAt != m_failedAt.cend() && failedAt->secsTo(now()) < retrySeconds)
        return;
    const auto same = [&](const maptiles::Tile &other) { return keyOf(other) == key; };
    if (std::any_of(m_queue.cbegin(), m_queue.cend(), same)
        || std::any_of(m_running.cbegin(), m_running.cend(), [&](const Request &r) { return same(r.tile); }))
        return;
    m_queue.append(t);
    // Started from the event loop, so a view drawing many tiles queues them all first.
    QMetaObject::invokeMethod(this, "pump", Qt::QueuedConnection);
}

void TileClient::keepOnly(const QList<maptiles::Tile> &needed)
{
    QSet<Key> keys;
    for (const maptiles::Tile &t : needed)
        keys.insert(keyOf(t));
    m_queue.removeIf([&](const maptiles::Tile &t) { return !keys.contains(keyOf(t)); });
}

void TileClient::pump()
{
    const QString urlTemplate = mapsource::urlTemplate(m_choice);
    Traffic &shared = traffic();
    while (!m_queue.isEmpty() && shows() && m_choice.kind != mapsource::Kind::File) {
        const QUrl url(maptiles::addressOf(urlTemplate, m_queue.constFirst()));
        const QString server = serverOf(url);
        if (shared.running.value(server) >= requestsAtOnce)
            break; // asked again when one of the program's requests to it ends
        const maptiles::Tile t = m_queue.takeFirst();
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setTransferTimeout(m_timeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (const Result<std::optional<CachedTile>> stored
            = m_cache->find(mapsource::cacheKey(m_choice), t.z, t.x, t.y);
            stored && stored->has_value() && !(*stored)->validator.isEmpty()) {
            const QByteArray validator = (*stored)->validator.toLatin1();
            request.setRawHeader((*stored)->isETag() ? "If-None-Match" : "If-Modified-Since", validator);
        }
        QNetworkReply *reply = shared.access().get(request);
        ++shared.running[server];
        m_running.insert(reply, {t, mapsource::cacheKey(m_choice), server});
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    }
}

void TileClient::failed(Key key)
{
    m_failedAt.insert(key, now());
    m_offline = true;
}

void TileClient::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const Request asked = m_running.take(reply);
    traffic().release(asked.server);
    const maptiles::Tile &t = asked.tile;
    const Key key = keyOf(t);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString &source = asked.source;
    if (source != mapsource::cacheKey(m_choice) || !shows()) { // the user chose another map meanwhile
        pump();
        return;
    }
    const QDateTime until
        = maptiles::keptUntil(reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"), now());
    if (reply->error() != QNetworkReply::NoError && status != 304) {
        failed(key);
    } else if (status == 304) {
        (void)m_cache->refresh(
            source, t.z, t.x, t.y, until); // a cache that cannot be written: asked again later
        m_expiry.insert(key, until);
        m_offline = false;
    } else {
        const QByteArray bytes = reply->readAll();
        const QImage image = QImage::fromData(bytes);
        if (status != 200 || image.isNull()) {
            failed(key);
        } else {
            QString validator = QString::fromLatin1(reply->rawHeader("ETag"));
            if (validator.isEmpty())
                validator = QString::fromLatin1(reply->rawHeader("Last-Modified"));
            (void)m_cache->store(source, t.z, t.x, t.y, {bytes, until, validator});
            m_images.insert(key, new QImage(image));
            m_expiry.insert(key, until);
            m_failedAt.remove(key);
            m_offline = false;
        }
    }
    Q_EMIT arrived();
    pump();
}
