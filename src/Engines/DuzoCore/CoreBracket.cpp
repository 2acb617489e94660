// Update brackets of a root (commands 323 and 324). Setting up or reading a group writes value
// after value into the forms of one company after another; a formula that reads every company
// (the group's sums, a search over all acquisitions) would be computed again at each write, so a
// write would cost as much as the group is large. Inside a bracket such a formula waits, and the
// outermost end computes it once.
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaSyntax.h"

#include <bit>

namespace vn::duzo {

namespace {

bool HasBit(const std::vector<quint64>& bits, size_t index)
{
    return index / 64 < bits.size() && (bits[index / 64] & (quint64(1) << (index % 64))) != 0;
}

void SetBit(std::vector<quint64>& bits, size_t index)
{
    bits[index / 64] |= quint64(1) << (index % 64);
}

} // namespace

// A formula comes after every formula it reads, so walking them from the last gives each the
// formulas downstream of it complete.
void Core::PlanBrackets()
{
    const std::vector<FormulaSite>& sites = m_schema.Sites();
    m_siteWords = (sites.size() + 63) / 64;
    m_downSites.assign(sites.size() * m_siteWords, 0);
    for (size_t site = sites.size(); site-- > 0;) {
        quint64* own = m_downSites.data() + site * m_siteWords;
        own[site / 64] |= quint64(1) << (site % 64);
        const SchemaForm& form = m_schema.Forms()[size_t(sites[site].Form)];
        if (form.Dependents.empty())
            continue;
        for (const Dependent& reader : form.Dependents[size_t(sites[site].Node)]) {
            const quint64* theirs = m_downSites.data() + size_t(reader.Site) * m_siteWords;
            for (size_t word = 0; word < m_siteWords; ++word)
                own[word] |= theirs[word];
        }
    }
}

void Core::BeginBracket(int root)
{
    ++m_converting[root];
}

// A 324 without its 323 changes nothing.
void Core::EndBracket(int root, Changes& changes)
{
    const auto open = m_converting.find(root);
    if (open == m_converting.end() || --open->second > 0)
        return;
    m_converting.erase(open);
    MarkDeferred(root, changes);
}

bool Core::Defer(int root, int site)
{
    if (m_computingDeferred || m_converting.find(root) == m_converting.end())
        return false;
    DeferredWork& work = m_deferred[root];
    if (work.Sites.empty()) {
        work.Sites.assign(m_siteWords, 0);
        work.Stale.assign(m_siteWords, 0);
    }
    if (HasBit(work.Sites, size_t(site)))
        return true;
    SetBit(work.Sites, size_t(site));
    const quint64* down = m_downSites.data() + size_t(site) * m_siteWords;
    for (size_t word = 0; word < m_siteWords; ++word)
        work.Stale[word] |= down[word];
    return true;
}

// The waiting formulas join the command's own marks, every instance of their forms.
void Core::MarkDeferred(int root, Changes& changes)
{
    const auto found = m_deferred.find(root);
    if (found == m_deferred.end())
        return;
    const DeferredWork work = std::move(found->second);
    m_deferred.erase(found);
    if (!HasRoot(root))
        return;
    for (size_t word = 0; word < work.Sites.size(); ++word)
        for (quint64 bits = work.Sites[word]; bits != 0; bits &= bits - 1)
            MarkListed(changes, root, int(word * 64) + std::countr_zero(bits), -1, -1);
}

// Now, inside the bracket: what they change concerns its readers at once as well, however many
// instances they are in, so nothing read afterwards is stale.
void Core::ComputeDeferred(int root, Changes& changes)
{
    struct Computing
    {
        bool& flag;
        bool before;
        ~Computing() { flag = before; }
    } computing{m_computingDeferred, std::exchange(m_computingDeferred, true)};
    MarkDeferred(root, changes);
    Recalculate(changes);
}

// Only a formula's value can be stale: a value nobody computes is as it was written.
bool Core::MayBeStale(int root, int formIndex, int node) const
{
    if (formIndex < 0 || node < 0)
        return false;
    const auto found = m_deferred.find(root);
    if (found == m_deferred.end())
        return false;
    const SchemaForm& form = m_schema.Forms()[size_t(formIndex)];
    const int site = size_t(node) < form.Nodes.size() ? form.Nodes[size_t(node)].Site : -1;
    return site >= 0 && HasBit(found->second.Stale, size_t(site));
}

void Core::ComputeDeferredFor(const CoreMessage& message, Changes& changes)
{
    if (message.Command != cmdGetData || m_deferred.find(message.Path.Root) == m_deferred.end())
        return;
    const std::optional<Location> loc = Locate(message.Path);
    if (IsValueLocation(loc) && MayBeStale(message.Path.Root, int(loc->Form - m_schema.Forms().data()), loc->Node))
        ComputeDeferred(message.Path.Root, changes);
}

void Core::ComputeDeferredForHandler(int root, const Formula& code, Changes& changes)
{
    if (m_deferred.find(root) == m_deferred.end())
        return;
    for (const Reference& ref : code.Refs) {
        if (MayBeStale(root, ref.Form, ref.Node)) {
            ComputeDeferred(root, changes);
            return;
        }
    }
}

void Core::ForgetRoot(int root)
{
    m_converting.erase(root);
    m_deferred.erase(root);
    m_computedWholeAt.erase(root);
}

} // namespace vn::duzo
