// Comments and alternate wordings of the script's lines.

#include "app/editing/alternates.hpp"
#include "app/editing/comments.hpp"
#include "app/shell/arms.hpp"
#include "app/state/messages/comments.hpp"

namespace qirt::arms {

// Arms that return the called function's task pass its follow-up work on to the caller; those that
// only change state return an empty task.
Task comments(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Comments;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::KeepAlternate:
      return alternates::keep_alternate(app);
    case MessageTag::CycleAlternate:
      if (const auto* m = message.get<msg::CycleAlternate>()) {
        // The call returns a flag and a task, and the task is handed on only when something was
        // cycled. The explicit move is needed because a structured binding inside a conditional
        // expression is not moved by itself.
        auto [cycled, task] = alternates::cycle_caret_alternate(app, m->step);
        return cycled ? std::move(task) : Task::none();
      }
      return Task::none();
    case MessageTag::OpenAlternates:
      if (const auto* m = message.get<msg::OpenAlternates>()) return alternates::open_alternates_panel(app, m->block);
      return Task::none();
    case MessageTag::UseAlternate:
      if (const auto* m = message.get<msg::UseAlternate>()) return alternates::use_alternate(app, m->block, m->alternate);
      return Task::none();
    case MessageTag::DeleteAlternate:
      if (const auto* m = message.get<msg::DeleteAlternate>())
        return alternates::delete_alternate(app, m->block, m->alternate);
      return Task::none();
    case MessageTag::CommentOnCaretLine:
      return comments::comment_on_caret_line(app);
    case MessageTag::OpenComments:
      // The last argument is left empty here; a particular comment is opened through EditComment,
      // which names it by block and comment.
      if (const auto* m = message.get<msg::OpenComments>()) return comments::open_composer(app, m->block, {});
      return Task::none();
    case MessageTag::CommentEdited:
      // The edit goes straight into the composer's text held by the app, which is why
      // SubmitComment below needs no payload.
      if (const auto* m = message.get<msg::CommentEdited>()) comments::edit_composer_text(app, m->action);
      return Task::none();
    case MessageTag::SubmitComment:
      return comments::submit_comment(app);
    case MessageTag::EditComment:
      if (const auto* m = message.get<msg::EditComment>()) return comments::edit_comment(app, m->block, m->comment);
      return Task::none();
    case MessageTag::SetCommentResolved:
      if (const auto* m = message.get<msg::SetCommentResolved>())
        comments::set_resolved(app, m->block, m->comment, m->resolved);
      return Task::none();
    case MessageTag::DeleteComment:
      if (const auto* m = message.get<msg::DeleteComment>()) comments::delete_comment(app, m->block, m->comment);
      return Task::none();
    case MessageTag::GoToComment:
      if (const auto* m = message.get<msg::GoToComment>()) return comments::go_to_comment(app, m->block);
      return Task::none();
    case MessageTag::ShowResolvedComments:
      // The choice is taken only while the composer is open; without one the message is dropped
      // and the flag keeps its value.
      if (const auto* m = message.get<msg::ShowResolvedComments>(); m && app.comment_composer)
        app.comments_show_resolved = m->on;
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
