#pragma once

#include "Engines/DuzoCore/CoreMessage.h"

#include <vector>

namespace vn::duzo {

// Path -> index of the values one command announces. Open addressing over a power-of-two table
// that holds only the indexes; the paths stay in the caller's list, which `pathOf(index)` reads.
// A command that recomputes a large form looks up every value it changes, and a node-based hash
// allocates and chases a pointer for each.
class CorePathIndex
{
public:
    // The index already kept for the path; otherwise keeps `index` for it and returns -1.
    template <class PathOf>
    qsizetype FindOrInsert(const CorePath& path, qsizetype index, const PathOf& pathOf)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Grow(pathOf);
        const size_t mask = m_slots.size() - 1;
        for (size_t at = Hash(path) & mask;; at = (at + 1) & mask) {
            const qint32 kept = m_slots[at];
            if (kept < 0) {
                m_slots[at] = qint32(index);
                ++m_used;
                return -1;
            }
            if (pathOf(kept) == path)
                return kept;
        }
    }

private:
    std::vector<qint32> m_slots;
    size_t m_used = 0;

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
        std::vector<qint32> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : 2 * old.size(), -1);
        m_used = 0;
        for (qint32 kept : old)
            if (kept >= 0)
                FindOrInsert(pathOf(kept), kept, pathOf);
    }
};

} // namespace vn::duzo
