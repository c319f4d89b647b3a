#pragma once
// Background jobs: work that ends by delivering exactly one message.
//  - thread job: blocking work (network, downloads) on a thread of its own,
//    its one reply through a one-shot channel; a thread that ends without
//    replying, or cannot be started, delivers the fallback message;
//  - executor job: work on the toolkit's executor (exports, cards);
//  - writer job: a save, on the executor's worker apart;
//  - dialog job: a native file, folder or message dialog.
// Each job owns copies of what it works on.

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "app/state/task.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::jobs {

// `body(Sender<R>)` runs on its own thread and sends at most one R; `map`
// turns it into the message.
template <class R, class Body, class Map>
Task thread_job(Body body, Map map, Message fallback) {
  return gui::task::thread_job<Message, R>(std::move(body), std::move(map), std::move(fallback));
}

// `work()` runs on the executor; `map` turns its result into the message.
// Work that throws delivers `fallback`.
template <class Work, class Map>
Task executor_job(Work work, Map map, Message fallback) {
  return gui::task::perform<Message>(
      [work = std::move(work), fallback = std::move(fallback), map = std::move(map)]() -> Message {
        try {
          return map(work());
        } catch (...) {
          return fallback;
        }
      },
      [](Message m) { return m; });
}

// The same on the executor's worker apart, which the pool's jobs (a home
// screen reading slow files, a long export) never keep waiting: the writes
// that keep the writer's text safe.
template <class Work, class Map>
Task writer_job(Work work, Map map, Message fallback) {
  return gui::task::perform<Message>([work = std::move(work), map = std::move(map)]() -> Message { return map(work()); },
                                     [](Message m) { return m; },
                                     [fallback = std::move(fallback)](std::string) { return fallback; },
                                     gui::task::Lane::Apart);
}

using PathMap = std::function<Message(std::optional<std::filesystem::path>)>;
Task open_file_job(gui::OpenFileDialog dialog, PathMap map);
Task save_file_job(gui::SaveFileDialog dialog, PathMap map);
Task pick_folder_job(gui::FolderDialog dialog, PathMap map);
Task message_job(gui::MessageDialog dialog, std::function<Message(gui::MessageAnswer)> map);

}  // namespace qirt::jobs
