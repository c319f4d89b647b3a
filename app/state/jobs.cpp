/*
 * Each function moves its dialog into a task and maps the answer to a message.
 */
#include "app/state/jobs.hpp"

namespace qirt::jobs {

Task open_file_job(gui::OpenFileDialog dialog, PathMap map) { return gui::dialog::open_file(std::move(dialog)).map(std::move(map)); }
Task save_file_job(gui::SaveFileDialog dialog, PathMap map) { return gui::dialog::save_file(std::move(dialog)).map(std::move(map)); }
Task pick_folder_job(gui::FolderDialog dialog, PathMap map) { return gui::dialog::pick_folder(std::move(dialog)).map(std::move(map)); }
// Takes its own map type because the answer is a `MessageAnswer`, not an optional path.
Task message_job(gui::MessageDialog dialog, std::function<Message(gui::MessageAnswer)> map) {
  return gui::dialog::message(std::move(dialog)).map(std::move(map));
}

}  // namespace qirt::jobs
