#pragma once

#include "Engines/DuzoCore/CoreMessage.h"

#include <algorithm>
#include <vector>

namespace vn::duzo {

// Path -> index of the values one command announces. Open addressing over a power-of-two table
// that holds only the indexes; the paths stay in the caller's list, which `pathOf(index)` reads.
// A command that recomputes a large form looks up every value it changes, and a node-based hash
// allocates and chases a pointer for each. Each slot carries the round it was written in, so the
// table is emptied for the next command by counting the round on, and kept with its room.
class CorePathIndex
{
public:
    // Empties the table; its room stays.
    void Clear()
    {
        m_used = 0;
        if (++m_round == 0) {
            std::fill(m_slots.begin(), m_slots.end(), 0);
            m_round = 1;
        }
    }
    size_t Capacity() const { return m_slots.size(); }

    // The index already kept for the path; otherwise keeps `index` for it and returns -1.
    template <class PathOf>
    qsizetype FindOrInsert(const CorePath& path, qsizetype index, const PathOf& pathOf)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Grow(pathOf);
        const size_t mask = m_slots.size() - 1;
        for (size_t at = Hash(path) & mask;; at = (at + 1) & mask) {
            const quint64 slot = m_slots[at];
            if (quint32(slot >> 32) != m_round) {
                m_slots[at] = (quint64(m_round) << 32) | quint32(index);
                ++m_used;
                return -1;
            }
            const qsizetype kept = qsizetype(quint32(slot));
            if (pathOf(kept) == path)
                return kept;
        }
    }

    // The index kept for the path; -1 when none is. Keeps nothing.
    template <class PathOf>
    qsizetype Find(const CorePath& path, const PathOf& pathOf) const
    {
        if (m_used == 0)
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = Hash(path) & mask;; at = (at + 1) & mask) {
            const quint64 slot = m_slots[at];
            if (quint32(slot >> 32) != m_round)
                return -1;
            const qsizetype kept = qsizetype(quint32(slot));
            if (pathOf(kept) == path)
                return kept;
        }
    }

private:
    // The round in the high half, the index in the low half; a slot of another round is free.
    std::vector<quint64> m_slots;
    size_t m_used = 0;
    quint32 m_round = 1;

    static size_t Hash(const CorePath& path)
    {
        quint64 h = quint32(path.Root);
        for (int part : {path.Form, path.Attr, path.Inst, path.Row})
            h = h * 0x100000001b3ULL + quint32(part);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return size_t(h);
    }

    template <class PathOf>
    void Grow(const PathOf& pathOf)
    {
        std::vector<quint64> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : 2 * old.size(), 0);
        const quint32 round = m_round;
        m_round = 1;
        // The kept paths differ from each other: each goes to the first free slot from its hash.
        const size_t mask = m_slots.size() - 1;
        for (quint64 slot : old) {
            if (quint32(slot >> 32) != round)
                continue;
            size_t at = Hash(pathOf(qsizetype(quint32(slot)))) & mask;
            while (quint32(m_slots[at] >> 32) == m_round)
                at = (at + 1) & mask;
            m_slots[at] = (quint64(m_round) << 32) | quint32(slot);
        }
    }
};

} // namespace vn::duzo
