/*
 * Splits the bytes from the line into carriage-return-terminated frames and decides which one
 * answers a request. The caller feeds its buffer to takeFrame, asks wantsMore after each frame
 * whether to keep reading, and finally picks the answer with answerIndex. The `owed` counts, one
 * per address, are kept by the caller.
 */
#include "answerframes.h"

namespace answerFrames {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool sameAddress(const QByteArray& frame, const QByteArray& request)
{
    return frame.left(3) == request.left(3);
}

}  // namespace

QByteArray takeFrame(QByteArray& buffer, QByteArray& leading)
{
    // For the buffer "xx001A\r002": leading becomes "xx", the frame "001A\r" is returned, and
    // "002" stays in the buffer.
    int lead = 0;
    while (lead < buffer.size() && !isDigit(buffer.at(lead)))
        ++lead;
    leading = buffer.left(lead);
    buffer.remove(0, lead);
    const int cr = buffer.indexOf('\r');
    // The leading bytes have already been removed, even though no frame is returned.
    if (cr < 0)
        return QByteArray();
    const QByteArray frame = buffer.left(cr + 1);
    buffer.remove(0, cr + 1);
    return frame;
}

// Request address 001, owed {002: 1}. For the frames [002…], the frame from 002 is late (1 ≤ 1)
// and nothing of 001 came before it, so reading goes on. For [002…, 001…], 001 owes 0, so the
// frame is its answer and reading stops.
bool wantsMore(const QList<QByteArray>& frames, const QByteArray& request, const QHash<QByteArray, int>& owed)
{
    if (frames.isEmpty())
        return true;
    const QByteArray from = frames.last().left(3);
    int heard = 0;
    bool ownBefore = false;
    for (int i = 0; i < frames.size(); ++i) {
        if (frames.at(i).left(3) == from)
            ++heard;
        // The last frame is left out, so ownBefore tells whether a frame of the request's own
        // address came before it.
        if (i + 1 < frames.size() && sameAddress(frames.at(i), request))
            ownBefore = true;
    }
    const bool late = heard <= owed.value(from);
    if (sameAddress(frames.last(), request))
        return late;
    return late && !ownBefore;
}

int answerIndex(const QList<QByteArray>& frames, const QByteArray& request)
{
    for (int i = frames.size() - 1; i >= 0; --i)
        if (sameAddress(frames.at(i), request))
            return i;
    // When no frame comes from the request's address, the first frame is taken.
    return 0;
}

}  // namespace answerFrames
