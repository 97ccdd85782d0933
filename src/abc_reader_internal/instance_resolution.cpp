// Resolving instances: an object marked isInstance=1 stands for the object named by its
// ".instanceSource" path. Paths are walked from the top object by child name; intermediate
// elements that are instances are resolved first, with an explicit stack so that neither a
// long chain of instances nor a loop between them can exhaust the call stack.

#include "abc_reader_internal/instance_resolution.h"

#include "abc_reader/reader_errors.h"
#include "abc_reader/typed_property_reader.h"

#include <unordered_set>

namespace abc::detail {

namespace {

constexpr std::uint64_t kPathElementCost = 16;

// The elements of an instance path without its one leading '/'; empty when the path is.
std::vector<std::string> SplitPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::vector<std::string> elements;
  if (path.empty()) return elements;
  while (true) {
    const std::size_t slash = path.find('/');
    elements.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return elements;
}

struct Frame {
  std::size_t instance = 0;
  std::vector<std::string> elements;
  std::size_t next = 0;
  std::size_t current = 0;
};

// Reads sample 0 of a string scalar ".instanceSource" of `object`; nothing when absent or
// without samples. Throws for any other type.
std::optional<std::string> ReadInstanceSource(ArchiveState& state, std::size_t object) {
  constexpr std::string_view kSource = ".instanceSource";
  const CompoundReader properties(&state, state.CompoundNodeFor(state.objects[object].properties_ref), nullptr);
  const auto index = FindTypedProperty(properties, kSource, ScalarShape(kStringTraits));
  if (!index || properties.Header(*index).num_samples == 0) return std::nullopt;
  return std::move(properties.ReadScalar(*index, 0).strings.front());
}

}  // namespace

std::optional<std::size_t> ResolveInstance(ArchiveState& state, std::size_t instance) {
  const auto cached = state.instance_targets.find(instance);
  if (cached != state.instance_targets.end()) return cached->second;

  std::vector<Frame> stack;
  std::unordered_set<std::size_t> open;  // the instances on the stack
  // Starts resolving `node`; false when it has no usable source path.
  const auto begin = [&](std::size_t node) {
    const auto source = ReadInstanceSource(state, node);
    auto elements = source ? SplitPath(*source) : std::vector<std::string>{};
    if (elements.empty()) {
      state.instance_targets[node] = std::nullopt;
      return false;
    }
    state.Charge(kPathElementCost * elements.size());
    stack.push_back({node, std::move(elements), 0, state.TopNode()});
    open.insert(node);
    return true;
  };
  // Every instance on the stack depends on the one that failed.
  const auto fail = [&]() -> std::optional<std::size_t> {
    for (const Frame& frame : stack) state.instance_targets[frame.instance] = std::nullopt;
    return std::nullopt;
  };

  if (!begin(instance)) return std::nullopt;
  while (true) {
    Frame& frame = stack.back();
    if (frame.next == frame.elements.size()) {
      const std::size_t target = frame.current;
      state.instance_targets[frame.instance] = target;
      open.erase(frame.instance);
      stack.pop_back();
      if (stack.empty()) return target;
      stack.back().current = target;
      ++stack.back().next;
      continue;
    }
    const auto index = state.FindChild(frame.current, frame.elements[frame.next]);
    if (!index) return fail();
    const ChildObject& child = state.objects[frame.current].children[*index];
    const std::size_t node = state.ObjectNodeFor(child.group_ref, child.header);
    const bool last = frame.next + 1 == frame.elements.size();
    if (last || !child.is_instance) {
      frame.current = node;
      ++frame.next;
      continue;
    }
    if (const auto known = state.instance_targets.find(node); known != state.instance_targets.end()) {
      if (!known->second) return fail();
      frame.current = *known->second;
      ++frame.next;
      continue;
    }
    // An instance whose path passes through itself can never be resolved.
    if (open.contains(node)) ThrowDamaged();
    if (!begin(node)) return fail();
  }
}

}  // namespace abc::detail
