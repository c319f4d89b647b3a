/*
 * Wraps blocking calls of the online library as tasks that end in one message. Each function gives
 * `job` a body for the thread, a map from its reply to a message, and a finished message for a
 * thread that never replies. State such as "checking" or a pending request is set by the callers
 * before the task starts, and the message is what ends it, so the fallback must always be of the
 * same message type.
 */
#include "app/online/jobs.hpp"

#include "app/state/messages/ai.hpp"
#include "app/state/messages/updates.hpp"
#include "qirt/online/gemini.hpp"

namespace qirt::online_jobs {

namespace {

const char* const stopped = "stopped";

template <class R, class Body, class Map>
Task job(Body body, Map map, Message fallback) {
  return gui::task::thread_job<Message, R>(std::move(body), std::move(map), std::move(fallback));
}

}  // namespace

GeminiError lost_connection() { return GeminiError{GeminiError::Kind::NoConnection, {}}; }

Task list_models(const Endpoints& at, std::string key) {
  using Models = GeminiResult<std::vector<GeminiModel>>;
  // The endpoints and key are captured by value, because the body runs after this function has
  // returned.
  return job<Models>(
      [at, key = std::move(key)](gui::Sender<Models> reply) { reply.send(gemini::fetch_models(at, key)); },
      [](Models r) { return Message(msg::AiModelsLoaded{std::move(r)}); },
      Message(msg::AiModelsLoaded{lost_connection()}));
}

// The request goes into the fallback as well: `answer_ready` ignores an answer whose request
// doesn't match, and the pending slot would stay taken.
Task ai_request(const Endpoints& at, std::string key, std::string model_id, AiPrompt prompt, AiRequest request) {
  using Answer = GeminiResult<std::string>;
  return job<Answer>(
      [at, key = std::move(key), model_id = std::move(model_id), prompt = std::move(prompt)](gui::Sender<Answer> reply) {
        reply.send(gemini::generate(at, key, model_id, ai::SYSTEM_INSTRUCTION, prompt.text, prompt.temperature));
      },
      [request](Answer r) { return Message(msg::AiAnswerReady{std::move(r), request}); },
      Message(msg::AiAnswerReady{lost_connection(), request}));
}

Task update_check(const Endpoints& at, std::uint8_t manual) {
  using Outcome = Result<std::optional<UpdateInfo>>;
  const std::string feed = at.release_feed;
  return job<Outcome>(
      [feed](gui::Sender<Outcome> reply) {
        auto text = updates::fetch_feed(feed);
        if (!text) {
          // A failed fetch is the whole reply. Without the return, the empty result would be read
          // for a feed.
          reply.send(text.error());
          return;
        }
        reply.send(updates::check_feed(*text, build::version, feed, build::platform_key));
      },
      [manual](Outcome r) { return Message(msg::UpdateCheckFinished{std::move(r), manual}); },
      Message(msg::UpdateCheckFinished{Error{stopped}, manual}));
}

Task update_download(UpdateInfo release) {
  using Download = Result<PreparedUpdate>;
  return job<Download>([release = std::move(release)](gui::Sender<Download> reply) {
                         reply.send(updates::download_update(release));
                       },
                       [](Download r) { return Message(msg::UpdateDownloadFinished{std::move(r)}); },
                       Message(msg::UpdateDownloadFinished{Error{stopped}}));
}

}  // namespace qirt::online_jobs
