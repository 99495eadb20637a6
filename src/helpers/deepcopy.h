// Independent copies of nested value arrays. Plain containers (std::vector, std::array, std::optional,
// std::variant, std::pair) copy deeply on their own; a sub-array held by std::shared_ptr<std::vector<...>> is
// shared between places, and ACLONE2 copies it once, so the copy keeps the source's sharing and cycles.
// Any other element (an object, a shared_ptr to anything but a vector) is taken over as it is.
// Knows nothing of what the arrays hold; a struct that holds shared arrays opts in by specialising DeepCopier.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vdm {

// The shared arrays met during one copy, each beside its copy.
class DeepCopyMap {
public:
    template <class T>
    std::shared_ptr<T> find(const T* source) const {
        auto it = copies_.find(source);
        return it == copies_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    void add(const T* source, std::shared_ptr<T> copy) {
        copies_.emplace(source, std::move(copy));
    }

private:
    std::unordered_map<const void*, std::shared_ptr<void>> copies_;
};

// How one type is copied; the primary template takes the value over as it is.
template <class T>
struct DeepCopier {
    static T copy(const T& value, DeepCopyMap&) { return value; }
};

template <class T>
T deepCopyValue(const T& value, DeepCopyMap& map) {
    return DeepCopier<T>::copy(value, map);
}

template <class E, class A>
struct DeepCopier<std::vector<E, A>> {
    static std::vector<E, A> copy(const std::vector<E, A>& source, DeepCopyMap& map) {
        std::vector<E, A> result;
        result.reserve(source.size());
        for (const E& element : source) result.push_back(deepCopyValue(element, map));
        return result;
    }
};

template <class E, std::size_t N>
struct DeepCopier<std::array<E, N>> {
    static std::array<E, N> copy(const std::array<E, N>& source, DeepCopyMap& map) {
        std::array<E, N> result{};
        for (std::size_t i = 0; i < N; ++i) result[i] = deepCopyValue(source[i], map);
        return result;
    }
};

template <class E>
struct DeepCopier<std::optional<E>> {
    static std::optional<E> copy(const std::optional<E>& source, DeepCopyMap& map) {
        if (!source) return std::nullopt;
        return deepCopyValue(*source, map);
    }
};

template <class First, class Second>
struct DeepCopier<std::pair<First, Second>> {
    static std::pair<First, Second> copy(const std::pair<First, Second>& source, DeepCopyMap& map) {
        return {deepCopyValue(source.first, map), deepCopyValue(source.second, map)};
    }
};

template <class... Ts>
struct DeepCopier<std::variant<Ts...>> {
    static std::variant<Ts...> copy(const std::variant<Ts...>& source, DeepCopyMap& map) {
        return std::visit(
            [&](const auto& held) -> std::variant<Ts...> {
                using Held = std::decay_t<decltype(held)>;
                return std::variant<Ts...>(std::in_place_type<Held>, deepCopyValue(held, map));
            },
            source);
    }
};

template <class E, class A>
struct DeepCopier<std::shared_ptr<std::vector<E, A>>> {
    static std::shared_ptr<std::vector<E, A>> copy(const std::shared_ptr<std::vector<E, A>>& source, DeepCopyMap& map) {
        if (!source) return nullptr;
        if (auto known = map.find(source.get())) return known;
        // Registered before its elements are copied, so that an element leading back here finds this copy.
        auto result = std::make_shared<std::vector<E, A>>();
        map.add(source.get(), result);
        result->reserve(source->size());
        for (const E& element : *source) result->push_back(deepCopyValue(element, map));
        return result;
    }
};

// An independent copy of `source` (see the head of this file). A null shared array gives a null one.
template <class T>
T ACLONE2(const T& source) {
    DeepCopyMap map;
    return deepCopyValue(source, map);
}

}  // namespace vdm
