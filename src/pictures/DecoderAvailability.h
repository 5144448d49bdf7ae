#pragma once

#include <QObject>

#include <atomic>

namespace ovrin {

// Whether pictures can be decoded: none can while no decoder process can be started, and what is
// drawn meanwhile says "Pictures can't be shown now". What keeps such a drawing (the thumbnails)
// draws it again once told that a decoder answers again. Safe on any thread: the signal comes
// from the worker that found a decoder answering, queued to receivers on other threads.
class DecoderAvailability : public QObject {
    Q_OBJECT
public:
    static DecoderAvailability& shared();

    // A decoder could not be started (`answered` false), or one answered.
    void tell(bool answered);
    bool isAvailable() const { return !m_unavailable; }

Q_SIGNALS:
    // A decoder answered after none could be started.
    void availableAgain();

private:
    std::atomic<bool> m_unavailable = false;
};

} // namespace ovrin
