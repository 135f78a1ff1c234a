/*
 * Supplies map tiles as images, looking in memory first, then in the MBTiles file or the disk
 * cache, and last on the server. A view calls tile(), which returns at once and at most queues a
 * request; pump() starts queued requests from the event loop, and finished() stores the answer,
 * emits arrived() and pumps again. The view then repaints and finds the image in memory. The
 * tables are keyed by tile position alone, so setChoice() must empty them whenever the source
 * changes.
 */
#include "map/tileclient.h"

#include "data/mbtiles.h"
#include "data/tilecache.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A tile that failed is asked for again after this long, not at every repaint.
constexpr int retrySeconds = 120;
// Each image is inserted at QCache's default cost of 1, so this is a number of tiles; beyond it
// the least recently used are dropped and come back from the disk cache or the file.
constexpr int imagesKept = 600;

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace

TileClient::TileClient(const QString &cachePath, QObject *parent)
    : QObject(parent)
    , m_cache(std::make_unique<TileCache>(cachePath))
    , m_images(imagesKept)
{ }

TileClient::~TileClient()
{
    // Disconnected before the abort, because abort() emits finished() at once, and that slot would
    // remove entries from m_running while this loop walks it.
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
    }
}

QString TileClient::userAgent()
{
    return u"Spurwerk/"_s + QString::fromLatin1(SPURWERK_VERSION);
}

TileClient::Key TileClient::keyOf(const maptiles::Tile &tile)
{
    const maptiles::Tile t = maptiles::wrapped(tile);
    // Packs z from bit 48, x from bit 24 and y from bit 0, so x and y must stay below 2^24 to keep
    // keys distinct. Tile z 1, x 1, y 0 becomes 2^48 + 2^24. Wrapping first gives copies of a tile
    // around the globe the same key.
    return (Key(t.z) << 48) | (Key(quint32(t.x)) << 24) | Key(quint32(t.y));
}

void TileClient::setChoice(const mapsource::Choice &choice)
{
    // Setting the same choice again keeps the decoded images, the queue and the waiting times of
    // failed tiles.
    if (choice == m_choice)
        return;
    m_choice = choice;
    m_images.clear();
    m_expiry.clear();
    // Requests already running are not aborted here; finished() recognises them by their source
    // and drops their result.
    m_queue.clear();
    m_failedAt.clear();
    m_offline = false;
    m_file.reset();
    m_fileOk = false;
    if (choice.kind == mapsource::Kind::File) {
        m_file = std::make_unique<MbTiles>(choice.file);
        m_fileOk = bool(m_file->open());
    }
    // No tile has come yet, but the views must redraw for the new source.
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
    // A level has 2^z rows, so at zoom 3 y runs from 0 to 7. Only x may lie outside its range,
    // since wrapped() folds it back.
    if (!shows() || wanted.z < 0 || wanted.z > maptiles::highestZoom || wanted.y < 0
        || wanted.y >= (1 << wanted.z))
        return {};
    const maptiles::Tile t = maptiles::wrapped(wanted);
    const Key key = keyOf(t);
    if (const QImage *held = m_images.object(key)) {
        // An expired image is still returned while its replacement is fetched, so the square
        // doesn't go blank.
        if (fetch && m_expiry.contains(key) && m_expiry.value(key) <= now())
            ask(t);
        return *held;
    }
    if (m_choice.kind == mapsource::Kind::File) {
        QImage image;
        if (const Result<std::optional<QByteArray>> bytes = m_file->tile(t.z, t.x, t.y);
            bytes && bytes->has_value())
            image = QImage::fromData(**bytes);
        // A null image is kept as well, so a tile the file lacks is looked up once and not at each
        // repaint. No expiry is set, as file tiles are never asked for again.
        m_images.insert(key, new QImage(image));
        return image;
    }
    const Result<std::optional<CachedTile>> stored
        = m_cache->find(mapsource::cacheKey(m_choice), t.z, t.x, t.y);
    if (stored && stored->has_value()) {
        const QImage image = QImage::fromData((*stored)->bytes);
        // Cached bytes that don't decode count as missing and fall through to a new request.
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
    // A tile that failed 30 seconds ago is refused here; from 120 seconds on it may be queued
    // again.
    if (const auto failedAt = m_failedAt.constFind(key);
        failedAt != m_failedAt.cend() && failedAt->secsTo(now()) < retrySeconds)
        return;
    const auto same = [&](const maptiles::Tile &other) { return keyOf(other) == key; };
    // A tile already queued or under way is not asked for twice, however often the view repaints.
    if (std::any_of(m_queue.cbegin(), m_queue.cend(), same)
        || std::any_of(m_running.cbegin(), m_running.cend(), [&](const Request &r) { return same(r.tile); }))
        return;
    m_queue.append(t);
    // Started from the event loop, so a view drawing many tiles queues them all first.
    QMetaObject::invokeMethod(this, &TileClient::pump, Qt::QueuedConnection);
}

void TileClient::keepOnly(const QList<maptiles::Tile> &needed)
{
    QSet<Key> keys;
    for (const maptiles::Tile &t : needed)
        keys.insert(keyOf(t));
    // Only waiting tiles are dropped; requests already sent run to their end and still fill the
    // cache.
    m_queue.removeIf([&](const maptiles::Tile &t) { return !keys.contains(keyOf(t)); });
}

void TileClient::pump()
{
    const QString urlTemplate = mapsource::urlTemplate(m_choice);
    // Several pump() calls may be pending at once; this condition makes the extra ones harmless,
    // as they find the slots taken or the queue empty.
    while (m_running.size() < requestsAtOnce && !m_queue.isEmpty() && shows()
        && m_choice.kind != mapsource::Kind::File) {
        const maptiles::Tile t = m_queue.takeFirst();
        if (!m_net)
            m_net = new QNetworkAccessManager(this);
        QNetworkRequest request(QUrl(maptiles::addressOf(urlTemplate, t)));
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setTransferTimeout(m_timeoutMs);
        // Keeps Qt's own network cache out of it, as TileCache alone decides how long a tile
        // lasts.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // With a stored validator the request becomes conditional, and an unchanged tile costs
        // only a 304 without image data.
        if (const Result<std::optional<CachedTile>> stored
            = m_cache->find(mapsource::cacheKey(m_choice), t.z, t.x, t.y);
            stored && stored->has_value() && !(*stored)->validator.isEmpty()) {
            const QByteArray validator = (*stored)->validator.toLatin1();
            request.setRawHeader((*stored)->isETag() ? "If-None-Match" : "If-Modified-Since", validator);
        }
        QNetworkReply *reply = m_net->get(request);
        // The source is noted now, because m_choice may be another one by the time the reply
        // arrives.
        m_running.insert(reply, {t, mapsource::cacheKey(m_choice)});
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
    const maptiles::Tile &t = asked.tile;
    const Key key = keyOf(t);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString &source = asked.source;
    // Keys don't name the source, so a late tile would otherwise appear in the wrong map. Its slot
    // is free again, hence the pump().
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
        // A 304 brings no image; the one held stays and only its expiry moves.
        m_expiry.insert(key, until);
        m_offline = false;
    } else {
        const QByteArray bytes = reply->readAll();
        const QImage image = QImage::fromData(bytes);
        // A reply that is no image, such as an HTML page sent with status 200, counts as a failure
        // and never reaches the cache.
        if (status != 200 || image.isNull()) {
            failed(key);
        } else {
            // The ETag is preferred; Last-Modified serves only where the server sends none.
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
    // Also sent after a failure, so that the view can draw its "offline" mark.
    Q_EMIT arrived();
    pump();
}
