// The calls from the game into its page (src/platform/web/page.h): the hidden input that
// brings up a phone's keyboard, the store's copy in IndexedDB and its hand-over to another tab,
// and what the page shows around the canvas. Linked into homeward.js with --js-library; the page
// (page.js) and the start-up code (pre.js) provide the Module.homeward* hooks used here.

var HomewardLibrary = {
  // The page's hidden input while a text field is edited: its value is what the player typed.
  // Its key events are kept from SDL, which would otherwise take them as game keys and stop
  // the browser from editing the input.
  $HomewardEntry__deps: ['$dynCall'],
  $HomewardEntry: {
    input: null,
    typing: false,
    changed: false,
    finished: false,
    // What the game gave to call when the input changes, so that a sleeping game wakes to it.
    wake: 0,
    wakeData: 0,

    woken: function () {
      if (HomewardEntry.wake) dynCall('vi', HomewardEntry.wake, [HomewardEntry.wakeData]);
    },

    get: function () {
      if (HomewardEntry.input) return HomewardEntry.input;
      var input = document.getElementById('entry');
      input.addEventListener('input', function () {
        HomewardEntry.changed = true;
        HomewardEntry.woken();
      });
      input.addEventListener('keydown', function (event) {
        event.stopPropagation();
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          if (HomewardEntry.typing) HomewardEntry.finished = true;
          HomewardEntry.woken();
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
        HomewardEntry.woken();
      });
      HomewardEntry.input = input;
      return input;
    },

    focus: function (input) {
      if (document.activeElement !== input) input.focus({preventScroll: true});
    },
  },

  homeward_entry_begin__deps: ['$HomewardEntry'],
  homeward_entry_begin: function (x, y, width, height, text, selectAll) {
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
    // A name of the player's own is selected whole, so that the next letter typed replaces it.
    if (selectAll) input.select();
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

  homeward_entry_wake__deps: ['$HomewardEntry'],
  homeward_entry_wake: function (wake, data) {
    HomewardEntry.wake = wake;
    HomewardEntry.wakeData = data;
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

  // The browser's own text engine, for names in scripts the page's bundled fonts lack: a 2D
  // canvas draws them white on transparent, the way the game's fonts give their glyphs, for the
  // game to tint like all its text. Colour glyphs (emoji) keep their shape and take the tint.
  $HomewardText: {
    context: null,
    undrawable: null,

    get: function (size, bold) {
      if (!HomewardText.context) {
        var canvas = document.createElement('canvas');
        HomewardText.context = canvas.getContext('2d', {willReadFrequently: true});
      }
      HomewardText.context.font = (bold ? 'bold ' : '') + size + 'px sans-serif';
      return HomewardText.context;
    },
  },

  homeward_text_draws__deps: ['$HomewardText'],
  homeward_text_draws: function (codePoint) {
    if (!HomewardText.undrawable) {
      HomewardText.undrawable = new RegExp('^[\\p{Cc}\\p{Cn}\\p{Cs}]$', 'u');
    }
    return HomewardText.undrawable.test(String.fromCodePoint(codePoint)) ? 0 : 1;
  },

  homeward_text_width__deps: ['$HomewardText'],
  homeward_text_width: function (text, size, bold) {
    return Math.ceil(HomewardText.get(size, bold).measureText(UTF8ToString(text)).width);
  },

  homeward_text_draw__deps: ['$HomewardText', 'malloc'],
  homeward_text_draw: function (text, size, bold, sizes) {
    var string = UTF8ToString(text);
    var context = HomewardText.get(size, bold);
    var metrics = context.measureText(string);
    var ascent = Math.ceil(metrics.fontBoundingBoxAscent || size * 0.93);
    var width = Math.ceil(metrics.width);
    var height = ascent + Math.ceil(metrics.fontBoundingBoxDescent || size * 0.24);
    if (width <= 0 || height <= 0) return 0;
    // Resizing the canvas clears it and its state, the font with it.
    context.canvas.width = width;
    context.canvas.height = height;
    context = HomewardText.get(size, bold);
    context.fillStyle = '#ffffff';
    context.textBaseline = 'alphabetic';
    context.fillText(string, 0, ascent);
    var drawn = context.getImageData(0, 0, width, height).data;
    var pixels = _malloc(drawn.length);
    for (var i = 0; i < drawn.length; i += 4) {
      HEAPU8[pixels + i] = 255;
      HEAPU8[pixels + i + 1] = 255;
      HEAPU8[pixels + i + 2] = 255;
      HEAPU8[pixels + i + 3] = drawn[i + 3];
    }
    HEAP32[sizes >> 2] = width;
    HEAP32[(sizes >> 2) + 1] = height;
    HEAP32[(sizes >> 2) + 2] = ascent;
    return pixels;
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

  // The browser's audio, stopped by the game once it has played nothing for a while, so that
  // the sounds of a turn, a moment apart, start without the delay of starting it again; a
  // gesture on the page may start it again meanwhile (page.js), and the next silence stops it
  // once more.
  $HomewardSound: {
    quietAfterMs: 2000,
    quieted: false,
    timer: 0,
  },

  homeward_page_sounding__deps: ['$HomewardSound'],
  homeward_page_sounding: function (sounding) {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (!sounding) {
      if (HomewardSound.timer || context.state !== 'running') return;
      HomewardSound.timer = setTimeout(function () {
        HomewardSound.timer = 0;
        if (context.state !== 'running') return;
        HomewardSound.quieted = true;
        context.suspend();
      }, HomewardSound.quietAfterMs);
      return;
    }
    clearTimeout(HomewardSound.timer);
    HomewardSound.timer = 0;
    if (!HomewardSound.quieted) return;
    HomewardSound.quieted = false;
    // Allowed once the player has touched the page; before that the page's first gesture starts
    // it.
    if (context.state !== 'running') context.resume().catch(function () {});
  },

  homeward_page_back: function () {
    Module.homewardPage.back();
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
