#pragma once
// The keys of a map view, the same in every one: + (or =) and − zoom one step about the
// middle, the arrows move the map by a tenth of the view, Home shows the whole track.

#include <QPointF>
#include <QRectF>

#include <functional>

class QKeyEvent;

namespace mapkeys {

struct Actions
{
    std::function<void(int steps, const QPointF &about)> zoom; // steps > 0: in
    std::function<void(const QPointF &by)> pan;
    std::function<void()> fit;
};

// Does what the key asks of a view of `view`'s size; false for any other key.
bool handle(const QKeyEvent &event, const QRectF &view, const Actions &actions);

} // namespace mapkeys
