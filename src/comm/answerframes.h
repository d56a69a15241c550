#pragma once
// Finding a request's answer among the frames that follow it on the line. A late answer (of
// another gauge, or of the same gauge to a request that timed out) can arrive in front of the
// request's own answer. Each gauge answers in order, so the last frame from the request's
// address is its answer. Frames are compared by their first three bytes, the address.

#include <QByteArray>
#include <QHash>
#include <QList>

namespace answerFrames {

// Cuts the next frame (up to and including its carriage return) off the front of `buffer`; the
// bytes before its first digit go to `leading`. Empty (buffer unchanged but for the leading
// bytes) when no carriage return has come yet.
QByteArray takeFrame(QByteArray& buffer, QByteArray& leading);

// Whether a later frame may still be the answer of `request`, given the frames heard so far and
// the late answers each address may still send (`owed`, by address). A frame counts as late
// while its address has sent no more frames than it owes. Another address's late frame, or
// the request address's own late frame, may stand in front of the answer; anything else ends
// the search.
bool wantsMore(const QList<QByteArray>& frames, const QByteArray& request, const QHash<QByteArray, int>& owed);

// The index of the request's answer: the last frame of its address, else the first frame.
int answerIndex(const QList<QByteArray>& frames, const QByteArray& request);

}  // namespace answerFrames
