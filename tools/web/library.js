// The calls from the game into its page (src/platform/web/page.h): the hidden input that
// brings up a phone's keyboard, the store's copy in IndexedDB and its hand-over to another tab,
// and what the page shows around the canvas. Linked into homeward.js with --js-library; the page
// (page.js) and the start-up code (pre.js) provide the Module.homeward* hooks used here.

var HomewardLibrary = {
  // The page's hidden input while a text field is edited: its value is what the player typed.
  // Its key events are kept from SDL, which would otherwise take them as game keys and stop
  // the browser from editing the input.
  $HomewardEntry: {
    input: null,
    typing: false,
    changed: false,
    finished: false,

    get: function () {
      if (HomewardEntry.input) return HomewardEntry.input;
      var input = document.getElementById('entry');
      input.addEventListener('input', function () {
        HomewardEntry.changed = true;
      });
      input.addEventListener('keydown', function (event) {
        event.stopPropagation();
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          if (HomewardEntry.typing) HomewardEntry.finished = true;
        }
      });
      input.addEventListener('keyup', function (event) {
        event.stopPropagation();
      });
      input.addEventListener('keypress', function (event) {
        event.stopPropagation();
      });
      // The player closed the keyboard or went elsewhere: the typing is over.
      input.addEventListener('blur', function () {
        if (HomewardEntry.typing) HomewardEntry.finished = true;
      });
      HomewardEntry.input = input;
      return input;
    },

    focus: function (input) {
      if (document.activeElement !== input) input.focus({preventScroll: true});
    },
  },

  homeward_entry_begin__deps: ['$HomewardEntry'],
  homeward_entry_begin: function (x, y, width, height, text) {
    var input = HomewardEntry.get();
    input.style.left = x + 'px';
    input.style.top = y + 'px';
    input.style.width = width + 'px';
    input.style.height = height + 'px';
    input.value = UTF8ToString(text);
    HomewardEntry.typing = true;
    HomewardEntry.changed = false;
    HomewardEntry.finished = false;
    HomewardEntry.focus(input);
  },

  // Called from inside the tap's own event handler, the only place where a phone agrees to
  // open its keyboard. Should the game not start typing after all (the press began elsewhere),
  // the focus goes back once it has had a frame to say so.
  homeward_entry_focus__deps: ['$HomewardEntry'],
  homeward_entry_focus: function () {
    var input = HomewardEntry.get();
    HomewardEntry.focus(input);
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (!HomewardEntry.typing) input.blur();
      });
    });
  },

  // The blur waits for the end of the frame: a tap from one field to the next ends the typing
  // and begins it again in the same frame, and blurring in between would close the keyboard.
  homeward_entry_end__deps: ['$HomewardEntry'],
  homeward_entry_end: function () {
    if (!HomewardEntry.typing) return;
    HomewardEntry.typing = false;
    var input = HomewardEntry.get();
    Promise.resolve().then(function () {
      if (!HomewardEntry.typing) input.blur();
    });
  },

  homeward_entry_take_text__deps: ['$HomewardEntry'],
  homeward_entry_take_text: function () {
    if (!HomewardEntry.changed || !HomewardEntry.typing) return 0;
    HomewardEntry.changed = false;
    return allocateUTF8(HomewardEntry.get().value);
  },

  homeward_entry_take_finished__deps: ['$HomewardEntry'],
  homeward_entry_take_finished: function () {
    var finished = HomewardEntry.finished;
    HomewardEntry.finished = false;
    return finished ? 1 : 0;
  },

  homeward_entry_replace__deps: ['$HomewardEntry'],
  homeward_entry_replace: function (text) {
    HomewardEntry.get().value = UTF8ToString(text);
  },

  homeward_store_refusal: function () {
    var refusal = Module.homewardStoreRefusal;
    return refusal ? allocateUTF8(refusal) : 0;
  },

  homeward_store_flush: function () {
    Module.homewardFlushStore();
  },

  homeward_page_started: function (game) {
    Module.homewardPage.started(game);
  },

  homeward_page_first_frame: function () {
    Module.homewardPage.firstFrame();
  },

  homeward_page_closed: function (closed, again) {
    Module.homewardPage.closed(UTF8ToString(closed), UTF8ToString(again));
  },

  homeward_page_handed_over: function (notice, here) {
    Module.homewardPage.handedOver(UTF8ToString(notice), UTF8ToString(here));
  },

  homeward_page_failure: function (message) {
    Module.homewardPage.failure(UTF8ToString(message));
  },
};

mergeInto(LibraryManager.library, HomewardLibrary);
