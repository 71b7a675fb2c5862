// SDL's Emscripten audio calls two of emscripten's JavaScript helpers that
// 3.1.6 leaves out unless something asks for them: this entry does.
mergeInto(LibraryManager.library, {
  kickback_sdl_support__deps: ["$autoResumeAudioContext", "$dynCall"],
  kickback_sdl_support: function () {},
});
