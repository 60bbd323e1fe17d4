// An event of a developer room's component: listeners in order of subscription, each called synchronously.
//
// Listeners call back into the component while it raises, and may subscribe or unsubscribe then: a raise
// walks a copy of the list and skips a listener that left meanwhile. A subscriber keeps the id it got and
// hands it back when it ends; an id that is no longer subscribed is ignored, so scenes may end in any order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vuldo::dev_room_catalog {

using DevRoomListenerId = std::uint64_t;

template <typename... Args>
class DevRoomEvent {
 public:
  using Listener = std::function<void(const Args&...)>;

  DevRoomListenerId Subscribe(Listener listener) {
    const DevRoomListenerId id = ++last_id_;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void Unsubscribe(DevRoomListenerId id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.Id == id; });
  }
  bool IsSubscribed(DevRoomListenerId id) const {
    return std::ranges::any_of(listeners_, [id](const Entry& entry) { return entry.Id == id; });
  }
  std::size_t Count() const { return listeners_.size(); }

  void Raise(const Args&... args) const {
    const std::vector<Entry> copy = listeners_;
    for (const Entry& entry : copy)
      if (IsSubscribed(entry.Id)) (*entry.Call)(args...);
  }

 private:
  struct Entry {
    DevRoomListenerId Id = 0;
    std::shared_ptr<Listener> Call;
  };

  std::vector<Entry> listeners_;
  DevRoomListenerId last_id_ = 0;
};

}  // namespace vuldo::dev_room_catalog
