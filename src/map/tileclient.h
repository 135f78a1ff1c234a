#pragma once
// The tiles of the chosen map, asked for politely: through QNetworkAccessManager with the
// program's own User-Agent, at most two requests to the server at a time, only the tiles a
// view is drawing now, each with a time-out; and never again while the cache holds them
// (TileCache, kept as long as the server's Cache-Control or Expires say, seven days where
// they say nothing, then asked again with the validator, a 304 keeping the stored image).
// Whatever fails (no server, 4xx/5xx, a broken image, a time-out) leaves that square empty
// and the map marked "offline"; nothing is ever shown in a message box, nothing waits.
// An MBTiles file serves its tiles at once, without a network.

#include "core/maptiles.h"
#include "map/mapsource.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <memory>

class MbTiles;
class QNetworkAccessManager;
class QNetworkReply;
class TileCache;

class TileClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int requestsAtOnce = 2;
    static constexpr int defaultTimeoutMs = 15000;

    // `cachePath`: the cache file (TileCache::fileName() in the data folder).
    explicit TileClient(const QString &cachePath, QObject *parent = nullptr);
    ~TileClient() override;

    // "Spurwerk/<version>".
    static QString userAgent();

    // The source to draw from; what was queued for the one before is dropped.
    void setChoice(const mapsource::Choice &choice);
    const mapsource::Choice &choice() const { return m_choice; }
    // Whether there is a map to draw (a source chosen; for a file, one that could be read).
    bool shows() const;
    // The line to draw on the map: the file's own where it names one.
    QString attribution() const;
    int lowestZoom() const;
    int highestZoom() const;

    // The tile's image at once, from memory, the cache or the file; null where it is not at
    // hand. With `fetch`, a tile not at hand or expired is asked for (once, in turn).
    QImage tile(const maptiles::Tile &tile, bool fetch = true);
    // The tiles a view needs now: the queued ones not among them are dropped.
    void keepOnly(const QList<maptiles::Tile> &needed);
    // Whether the last request failed: the view marks itself "offline".
    bool offline() const { return m_offline; }
    // Requests on their way (tests).
    int pending() const { return int(m_running.size()); }

    void setTimeout(int ms) { m_timeoutMs = ms; }
    TileCache &cache() { return *m_cache; }

Q_SIGNALS:
    // A tile came (or could not come): the view draws again.
    void arrived();

private:
    using Key = quint64;
    static Key keyOf(const maptiles::Tile &tile);
    void ask(const maptiles::Tile &tile);
    void pump();
    void finished(QNetworkReply *reply);
    void failed(Key key);

    mapsource::Choice m_choice;
    std::unique_ptr<TileCache> m_cache;
    std::unique_ptr<MbTiles> m_file;
    bool m_fileOk = false;
    QNetworkAccessManager *m_net = nullptr; // made for the first request
    QCache<Key, QImage> m_images; // decoded tiles; a null image: the file has none there
    QHash<Key, QDateTime> m_expiry; // of the decoded tiles from a server
    QList<maptiles::Tile> m_queue;
    struct Request
    {
        maptiles::Tile tile;
        QString source; // the cache key of the source it was asked from
    };
    QHash<QNetworkReply *, Request> m_running;
    QHash<Key, QDateTime> m_failedAt; // not asked again for a while
    bool m_offline = false;
    int m_timeoutMs = defaultTimeoutMs;
};
