// What the planner's program calls of its worker: how far a long question
// has come, posted to the page, which shows it beside the Stop button.
mergeInto(LibraryManager.library, {
  varnoth_planner_progress: function(stage, done, total) {
    postMessage({progress: {stage: stage, done: done, total: total}});
  }
});
