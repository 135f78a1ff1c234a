#pragma once
// The map tiles fetched from a tile server, kept in a file of their own beside the diary
// (never in it, so that a backup of the diary stays small): per source and tile the image's
// bytes, until when it may be used without asking the server again, and the validator
// (ETag, or the Last-Modified date) to ask with once it has expired. Beyond a size limit the
// tiles used longest ago go first.

#include "core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class QSqlDatabase;

struct CachedTile
{
    QByteArray bytes;
    QDateTime expiry; // UTC
    QString validator; // an ETag ("\"abc\"", W/"abc") or a Last-Modified date; empty for none

    bool isETag() const { return validator.startsWith(u'"') || validator.startsWith(QLatin1String("W/")); }
};

class TileCache
{
public:
    static constexpr qint64 defaultLimit = 200LL * 1024 * 1024;
    // The file's name in the data folder.
    static QString fileName();

    explicit TileCache(QString path, qint64 limitBytes = defaultLimit);
    ~TileCache();
    TileCache(const TileCache &) = delete;
    TileCache &operator=(const TileCache &) = delete;

    // A tile as stored, expired or not; nullopt when none is. Marks it as just used.
    Result<std::optional<CachedTile>> find(const QString &source, int z, int x, int y);
    // Stores a tile (replacing the one before), then drops the least recently used beyond the limit.
    Result<void> store(const QString &source, int z, int x, int y, const CachedTile &tile);
    // The server said the stored tile is still good (304): kept until `expiry`.
    Result<void> refresh(const QString &source, int z, int x, int y, const QDateTime &expiry);
    // Every tile gone, the file made small again.
    Result<void> clear();
    // The bytes of all tiles kept.
    Result<qint64> bytes();

    const QString &path() const { return m_path; }

private:
    Result<QSqlDatabase> open();

    QString m_path;
    QString m_name; // the connection's own name, apart from the diary's
    qint64 m_limit;
};
