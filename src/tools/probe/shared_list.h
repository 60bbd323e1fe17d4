// A list that several plans hold at once: copying it shares the elements instead of copying them. It reads
// like a constant vector; the few changes it allows (the JSON reader's) first give a shared list its own
// elements, so a change never shows in another holder. Not for changes from several threads at once.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vuldo {

template <class T>
class SharedList {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;
  using const_reference = const T&;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = const_iterator;

  SharedList() = default;
  SharedList(std::vector<T> items)  // NOLINT(google-explicit-constructor): a list is made from its elements
      : items_(std::make_shared<std::vector<T>>(std::move(items))) {}
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

  const std::vector<T>& Items() const { return items_ ? *items_ : Empty(); }
  const_iterator begin() const { return Items().begin(); }
  const_iterator end() const { return Items().end(); }
  size_type size() const { return Items().size(); }
  bool empty() const { return Items().empty(); }
  const T& operator[](size_type index) const { return Items()[index]; }
  const T& front() const { return Items().front(); }
  const T& back() const { return Items().back(); }

  void clear() { items_.reset(); }
  T& emplace_back() { return Own().emplace_back(); }

  bool operator==(const SharedList& other) const {
    return items_ == other.items_ || Items() == other.Items();
  }

 private:
  static const std::vector<T>& Empty() {
    static const std::vector<T> empty;
    return empty;
  }
  // The elements, copied first unless this holder is their only one.
  std::vector<T>& Own() {
    if (!items_ || items_.use_count() > 1) items_ = std::make_shared<std::vector<T>>(Items());
    return *items_;
  }

  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace vuldo
