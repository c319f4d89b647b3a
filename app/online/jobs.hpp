#pragma once
// The background jobs of the online features: each runs one blocking call of
// the online library on a thread of its own and comes back as one message. A
// job whose thread ends without an answer reports "stopped"; an AI job reports
// a lost connection, the one failure after which the model list is fetched again.

#include <string>

#include "app/state/task.hpp"
#include "qirt/online/ai.hpp"
#include "qirt/online/endpoints.hpp"
#include "qirt/online/updates.hpp"

namespace qirt::online_jobs {

// What an AI job whose thread ended without an answer reports.
GeminiError lost_connection();

// Gives `AiModelsLoaded`.
Task list_models(const Endpoints& at, std::string key);
// Gives `AiAnswerReady` with `request`, the request it answers.
Task ai_request(const Endpoints& at, std::string key, std::string model_id, AiPrompt prompt, AiRequest request);
// Gives `UpdateCheckFinished` with the manual byte.
Task update_check(const Endpoints& at, std::uint8_t manual);
// Gives `UpdateDownloadFinished`.
Task update_download(UpdateInfo release);

}  // namespace qirt::online_jobs
