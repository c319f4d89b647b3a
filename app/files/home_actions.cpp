/*
 * Switches between the home screen and the pages, and carries out the card menu's commands.
 * `app.home` is set exactly while the home screen shows, and its cards arrive later from a job.
 * Loading cards and duplicating a file run in the background on copied values; their results are
 * applied to the app by `install_recent_cards` and `finish_duplicate`. The writer may have left
 * the home screen by then, so both check `app.home` before they touch or reload the cards.
 */
#include "app/files/home_actions.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/reveal.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/geometry.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/path_text.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/store/copy.hpp"

namespace qirt::home {

namespace {

Error system_error(int number) { return make_error(std::strerror(number)); }

// Copies `source` into the new file `target`, created here; the new file goes again on failure.
Status copy_into_new_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  // O_EXCL makes the open fail if the name is taken, even by a link, so a file that appears after
  // the caller's check is not overwritten. It also means that the file removed on failure is one
  // created here.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return system_error(errno);
  // Takes the error number as an argument, so it is read before `close` and `unlink` can change
  // errno.
  auto fail = [&](int number) -> Status {
    ::close(out);
    ::unlink(target.c_str());
    return system_error(number);
  };
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(errno);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before it got any data; try again.
      if (errno == EINTR) continue;
      const int number = errno;
      ::close(in);
      return fail(number);
    }
    // A write may take only part of the buffer. With 65536 bytes read and 40000 accepted, the next
    // round writes the remaining 25536 from offset 40000.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        // A write of zero bytes sets no errno, so it is reported as a full disk; retrying it could
        // loop forever.
        const int number = w < 0 ? errno : ENOSPC;
        ::close(in);
        return fail(number);
      }
      done += w;
    }
  }
  ::close(in);
  // Forces the data to disk, so that late write errors show up while the copy can still be
  // removed.
  if (::fsync(out) != 0) return fail(errno);
  // Does not go through `fail`, which would close the descriptor a second time.
  if (::close(out) != 0) {
    const int number = errno;
    ::unlink(target.c_str());
    return system_error(number);
  }
  return {};
}

// Goes through the pattern once and does not look again at what it inserted, so a stem that itself
// contains "{name}" is kept as it is. "{name} copy" with "Act" gives "Act copy".
std::string replace_name(std::string_view pattern, std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.substr(at, 6) == "{name}") {
      out += name;
      at += 6;
    } else {
      out += pattern[at++];
    }
  }
  return out;
}

}  // namespace

Task load_cards_job(const App& app) {
  // The lists are copied into the job, so changes to the app while it runs do not reach it.
  return jobs::executor_job([recent = app.recent, opened = app.opened] { return load_recent_cards(recent, opened); },
                            [](std::vector<RecentCard> cards) -> Message { return msg::RecentCardsLoaded{std::move(cards)}; },
                            msg::RecentCardsLoaded{});
}

Task go_home(App& app) {
  main::close_overlays(app);
  app.comparison.reset();
  app.comparison_open = false;
  app.report_open = false;
  // A fresh state drops the earlier cards and any open menu.
  app.home = HomeState{};
  return qirt::batch({load_cards_job(app), gui::task::scroll_to<Message>("home", gui::AbsoluteOffset{0, 0})});
}

Task leave_home(App& app) {
  if (!app.home) return Task::none();
  app.home.reset();
  main::render_visible_pages(app);
  return main::scroll_pages_to(std::max(0.0f, app.scroll_y));
}

Reply open_recent(App& app, const std::string& path) {
  if (app.home && app.home->menu) {
    app.home->menu.reset();
    return Task::none();
  }
  // A document without a path matches no card, so the press opens the card's file.
  if (!app.path || !prefs::same_path(app.path->string(), path))
    return Message(msg::OpenPath{msg::FileChoice{path, 0}});
  return leave_home(app);
}

Task apply_recent_action(App& app, const std::string& path, RecentAction action) {
  if (app.home) app.home->menu.reset();
  switch (action) {
    case RecentAction::ShowInFolder:
      return files::show_in_folder(path);
    case RecentAction::Duplicate: {
      // The text is looked up here, so that the job needs nothing from the app.
      const std::string pattern(ui::ui_text(app.ui_urdu)[ui::slot::name_copy]);
      return jobs::executor_job(
          [path, pattern] { return duplicate_script_file(path, pattern); },
          [](const Result<std::filesystem::path>& copy) -> Message {
            if (copy) return msg::DuplicateFinished{msg::FileChoice{copy->string(), 0}};
            return msg::DuplicateFinished{copy.error().text};
          },
          msg::DuplicateFinished{std::string("the copy stopped unexpectedly")});
    }
    case RecentAction::Forget:
      // The path goes from every list that remembers it, and from the cards if they have loaded.
      // The file on disk is not touched.
      forget_recent_path(app.recent, path);
      forget_opened_stamp(app.opened, path);
      forget_reading_position(app.reading_places, path);
      if (app.home && app.home->cards) forget_recent_card(*app.home->cards, path);
      main::show_toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::removed_from_recent_the_file]),
                       ToastKind::Success);
      return Task::none();
  }
  return Task::none();
}

void install_recent_cards(App& app, std::vector<RecentCard> cards) {
  // The recent list is pruned first because the stamps and cards are then filtered against it.
  // This also drops the card of a file that was forgotten while the job was loading.
  drop_missing_recent_paths(app.recent);
  keep_stamps_of_recent_files(app.opened, app.recent);
  if (!app.home) return;
  keep_cards_of_recent_files(cards, app.recent);
  app.home->cards = std::move(cards);
}

Result<std::filesystem::path> duplicate_script_file(const std::filesystem::path& path, std::string_view name_template) {
  // A bare file name has an empty parent, so the current folder is used.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string stem = main::path_text(path.stem());
  // `extension` includes its dot, which is cut here and put back when the candidate is built.
  const std::string ext = path.has_extension() ? main::path_text(path.extension()).substr(1) : std::string();
  const std::string base = replace_name(name_template, stem);
  // For "Act.qirt" and "{name} copy" the tries are "Act copy.qirt", "Act copy 2.qirt" and so on up
  // to 999.
  for (int n = 1; n <= 999; ++n) {
    const std::string name = n == 1 ? base : base + " " + std::to_string(n);
    const std::filesystem::path candidate = dir / (ext.empty() ? name : name + "." + ext);
    std::error_code error;
    // Looks at the link itself, so a link to a missing file still counts as a taken name.
    const auto status = std::filesystem::symlink_status(candidate, error);
    if (!error && std::filesystem::exists(status)) continue;
    // A document file is copied as its database sees it, so a save going on
    // meanwhile cannot tear the copy; any other file byte for byte.
    bool copied_as_document = false;
    if (files::file_kind(path) == FileKind::Qirt) {
      const store::Status copied = store::copy_file(path.string(), candidate.string());
      // Only NotAScript falls through to the plain copy; any other store error ends the whole
      // attempt.
      if (!copied && copied.error().kind != store::StoreError::Kind::NotAScript) return copied.error().to_error();
      copied_as_document = copied.ok();
    }
    if (!copied_as_document)
      if (auto copied = copy_into_new_file(path, candidate); !copied) return copied.error();
    return candidate;
  }
  return make_error("no free name");
}

Task finish_duplicate(App& app, const Result<std::filesystem::path>& copy) {
  if (!copy) {
    main::show_toast(app, i18n::fill(ui::ui_text(app.ui_urdu)[ui::slot::couldn_t_duplicate_the_script], "{error}",
                                     copy.error().text),
                     ToastKind::Problem);
    return Task::none();
  }
  // Has to come before `load_cards_job`, which copies the recent list; otherwise the duplicate
  // would get no card.
  push_recent_file(app.recent, copy->string());
  const std::string name = main::path_text(copy->stem());
  main::show_toast(app, i18n::fill(ui::ui_text(app.ui_urdu)[ui::slot::duplicated_as_name], "{name}", name),
                   ToastKind::Success, copy->string());
  if (app.home) return load_cards_job(app);
  return Task::none();
}

}  // namespace qirt::home
