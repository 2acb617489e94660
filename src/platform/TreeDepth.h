#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace vn {

// How deep the nodes below root nest (0 for a node without children), walked with a list rather
// than by recursion, so a tree of any depth is measured within the stack: writers use it to refuse
// a tree deeper than their reader takes. count(node) gives the number of children, at(node, i) the
// i-th.
template <class Node, class Count, class At>
int TreeDepth(const Node* root, Count count, At at)
{
    int deepest = 0;
    std::vector<std::pair<const Node*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (int i = 0; i < count(node); ++i)
            pending.emplace_back(at(node, i), depth + 1);
    }
    return deepest;
}

} // namespace vn
