#pragma once
// A tiny application for the headless tests: messages are strings, the state
// logs every message, and the view is a function of the state.

#include <functional>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace qirt::gui::testing {

using Msg = std::string;

struct AppState {
  std::vector<Msg> log;
  int variant = 0;
  bool ticking = false;
};

struct AppSpec {
  std::function<Element(const AppState&)> view{};
  std::function<Task<Msg>(AppState&, const Msg&)> react{};  // optional
  std::function<Subscription<Msg>(const AppState&)> subscription{};
  Size window{400, 300};
  ClickSettings clicks{};
};

inline std::unique_ptr<Headless> launch(AppSpec spec) {
  Program<AppState, Msg> p;
  p.boot = [] { return std::pair{AppState{}, Task<Msg>::none()}; };
  p.update = [react = spec.react](AppState& s, Msg m) {
    s.log.push_back(m);
    return react ? react(s, m) : Task<Msg>::none();
  };
  p.view = spec.view;
  p.subscription = spec.subscription;
  p.title = [](const AppState& s) { return "messages: " + std::to_string(s.log.size()); };
  return Headless::start(p, fonts(), {spec.window, 1, spec.clicks});
}

inline const std::vector<Msg>& log_of(Headless& h) { return h.state<AppState>().log; }

}  // namespace qirt::gui::testing
