// What the planner's program calls of its worker: how far a long question
// has come, posted to the page, which shows it beside the Stop button.
mergeInto(LibraryManager.library, {
  varnoth_planner_progress: function(words, done, total) {
    postMessage({progress: {words: UTF8ToString(words), done: done, total: total}});
  },
  // The searches of a trade-off of phases: counted apart, each search going
  // through the stages again.
  varnoth_planner_searches: function(done, total) {
    postMessage({progress: {searches: true, done: done, total: total}});
  }
});
