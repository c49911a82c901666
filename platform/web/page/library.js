// The browser's side of the web platform: Web Audio, store pages in a new tab, local storage.
// Linked into the page's program with --js-library.

mergeInto(LibraryManager.library, {
  $QuillmereSound : {
    context : null,
    master : null,
    unlocked : false,
    paused : false,
    decoded : {}, // file -> a promise of its sound, {buffer, start, length, cut} (null when it cannot be decoded)
    music : null, // {file, loop, source}
    effects : {}, // id -> {file, loop, pitch, pan, gain, source, stopped}

    open : function() {
      var AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass)
        return false;
      QuillmereSound.context = new AudioContextClass();
      QuillmereSound.master = QuillmereSound.context.createGain();
      QuillmereSound.master.connect(QuillmereSound.context.destination);
      // Browsers let a page sound only once the player has touched it.
      var unlock = function() {
        if (QuillmereSound.unlocked)
          return;
        QuillmereSound.unlocked = true;
        if (!QuillmereSound.paused)
          QuillmereSound.context.resume();
        var music = QuillmereSound.music;
        if (music && !music.source)
          QuillmereSound.startMusic(music);
        for (var id in QuillmereSound.effects)
          QuillmereSound.startEffect(QuillmereSound.effects[id]);
      };
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(name) {
        document.addEventListener(name, unlock, true);
      });
      return true;
    },

    buffer : function(file) {
      if (!(file in QuillmereSound.decoded)) {
        // The page's loader may still be fetching the sound's bytes.
        var arrival = Module['quillmereArrival'] ? Module['quillmereArrival'](file) : null;
        QuillmereSound.decoded[file] =
            (arrival || Promise.resolve()).then(function() { return QuillmereSound.decode(file); });
      }
      return QuillmereSound.decoded[file];
    },

    decode : function(file) {
      var bytes;
      try {
        bytes = FS.readFile(file);
      } catch (e) {
        console.error('quillmere: cannot read the sound ' + file + ': ' + e);
        return null;
      }
      if (!bytes.length) {
        console.error('quillmere: the sound ' + file + ' did not arrive');
        return null;
      }
      var gapless = QuillmereSound.gapless(bytes);
      // decodeAudioData takes the buffer it is given: it gets a copy of the file's bytes.
      var copy = bytes.slice().buffer;
      return new Promise(function(resolve) {
        QuillmereSound.context.decodeAudioData(copy, function(buffer) {
          resolve(QuillmereSound.trimmed(buffer, gapless));
        }, function(e) {
          console.error('quillmere: the browser cannot decode the sound ' + file + (e ? ': ' + e : ''));
          resolve(null);
        });
      });
    },

    // The samples an MP3 holds, as its LAME info frame tells them (the frames' samples less the
    // encoder's delay and padding), and the delay; null for any other file.
    gapless : function(bytes) {
      var text = function(at, length) { return String.fromCharCode.apply(null, bytes.subarray(at, at + length)); };
      var head = Math.min(bytes.length, 512);
      var xing = -1;
      for (var i = 0; i + 4 <= head && xing < 0; ++i)
        if (text(i, 4) === 'Xing' || text(i, 4) === 'Info')
          xing = i;
      if (xing < 0 || xing + 12 > bytes.length || !(bytes[xing + 7] & 1))
        return null;
      var frames = ((bytes[xing + 8] << 24) | (bytes[xing + 9] << 16) | (bytes[xing + 10] << 8) | bytes[xing + 11]) >>> 0;
      for (var at = xing; at + 24 <= head; ++at)
        if (text(at, 4) === 'LAME') {
          var delay = (bytes[at + 21] << 4) | (bytes[at + 22] >> 4);
          var padding = ((bytes[at + 22] & 0x0f) << 8) | bytes[at + 23];
          var samples = frames * 1152 - delay - padding;
          return samples > 0 ? {samples : samples, delay : delay} : null;
        }
      return null;
    },

    // A decoded sound and the stretch of its buffer that is the sound: all of it where the
    // browser took the encoder's delay and padding away, as Chromium and Firefox do. Where it
    // did not, the sound starts after the delay and the decoder's own (529 samples), and
    // perhaps the info frame decoded as silence: the stretch starts half a frame after the
    // first of these, so that a loop encoded with a frame of its own on either side (as the
    // asset generator encodes loops) still loops without a gap, at most 13 ms shifted.
    trimmed : function(buffer, gapless) {
      var sound = {buffer : buffer, start : 0, length : buffer.duration, cut : false};
      if (!gapless)
        return sound;
      var rate = 44100;
      var whole = gapless.samples / rate;
      if (Math.abs(buffer.duration - whole) * rate <= 64)
        return sound;
      var start = (gapless.delay + 529 + 576) / rate;
      if (start + whole > buffer.duration)
        return sound;
      sound.start = start;
      sound.length = whole;
      sound.cut = true;
      return sound;
    },

    source : function(sound, loop, pitch, pan, gain) {
      var context = QuillmereSound.context;
      var source = context.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = loop;
      if (sound.cut && loop) {
        source.loopStart = sound.start;
        source.loopEnd = sound.start + sound.length;
      }
      source.playbackRate.value = pitch > 0 ? pitch : 1;
      var node = source;
      if (gain !== 1) {
        var volume = context.createGain();
        volume.gain.value = Math.max(0, gain);
        node.connect(volume);
        node = volume;
      }
      if (pan !== 0 && context.createStereoPanner) {
        var panner = context.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        node.connect(panner);
        node = panner;
      }
      node.connect(QuillmereSound.master);
      if (!sound.cut)
        source.start();
      else if (loop)
        source.start(0, sound.start);
      else
        source.start(0, sound.start, sound.length);
      return source;
    },

    startMusic : function(music) {
      QuillmereSound.buffer(music.file).then(function(sound) {
        if (QuillmereSound.music !== music || !sound || music.source)
          return;
        music.source = QuillmereSound.source(sound, music.loop, 1, 0, 1);
      });
    },

    startEffect : function(effect) {
      QuillmereSound.buffer(effect.file).then(function(sound) {
        if (effect.stopped || !sound || effect.source)
          return;
        effect.source = QuillmereSound.source(sound, effect.loop, effect.pitch, effect.pan, effect.gain);
        if (!effect.loop)
          effect.source.onended = function() {
            if (QuillmereSound.effects[effect.id] === effect)
              delete QuillmereSound.effects[effect.id];
          };
      });
    },

    stop : function(sound) {
      if (sound && sound.source) {
        try {
          sound.source.stop();
        } catch (e) {
          // Stopped already.
        }
        sound.source.disconnect();
        sound.source = null;
      }
    },
  },

  quillmere_audio_open__deps : ['$QuillmereSound'],
  quillmere_audio_open : function() { return QuillmereSound.open() ? 1 : 0; },

  quillmere_audio_music__deps : ['$QuillmereSound'],
  quillmere_audio_music : function(file, loop) {
    QuillmereSound.stop(QuillmereSound.music);
    var music = {file : UTF8ToString(file), loop : !!loop, source : null};
    QuillmereSound.music = music;
    // Before the first touch the music waits for it.
    if (QuillmereSound.unlocked)
      QuillmereSound.startMusic(music);
  },

  quillmere_audio_stop_music__deps : ['$QuillmereSound'],
  quillmere_audio_stop_music : function() {
    QuillmereSound.stop(QuillmereSound.music);
    QuillmereSound.music = null;
  },

  quillmere_audio_effect__deps : ['$QuillmereSound'],
  quillmere_audio_effect : function(id, file, loop, pitch, pan, gain) {
    var effect = {id : id, file : UTF8ToString(file), loop : !!loop, pitch : pitch, pan : pan, gain : gain,
                  source : null, stopped : false};
    // A click before the first touch would sound late: only lasting sounds wait for it.
    if (!QuillmereSound.unlocked && !effect.loop)
      return;
    QuillmereSound.effects[id] = effect;
    if (QuillmereSound.unlocked)
      QuillmereSound.startEffect(effect);
  },

  quillmere_audio_stop_effect__deps : ['$QuillmereSound'],
  quillmere_audio_stop_effect : function(id) {
    var effect = QuillmereSound.effects[id];
    if (!effect)
      return;
    effect.stopped = true;
    QuillmereSound.stop(effect);
    delete QuillmereSound.effects[id];
  },

  quillmere_audio_stop_all_effects__deps : ['$QuillmereSound'],
  quillmere_audio_stop_all_effects : function() {
    for (var id in QuillmereSound.effects) {
      QuillmereSound.effects[id].stopped = true;
      QuillmereSound.stop(QuillmereSound.effects[id]);
    }
    QuillmereSound.effects = {};
  },

  quillmere_audio_pause__deps : ['$QuillmereSound'],
  quillmere_audio_pause : function(paused) {
    QuillmereSound.paused = !!paused;
    if (paused)
      QuillmereSound.context.suspend();
    else if (QuillmereSound.unlocked)
      QuillmereSound.context.resume();
  },

  quillmere_audio_mute__deps : ['$QuillmereSound'],
  quillmere_audio_mute : function(muted) { QuillmereSound.master.gain.value = muted ? 0 : 1; },

  // Store pages open in a new tab. Browsers open tabs only while the player is touching or
  // clicking, so a page asked for waits for the next release (the grown-up lifting the finger
  // that held the gate's button).
  $QuillmereTab : {
    pending : null,
    outcome : 0, // 0: nothing to tell, 1: opened, 2: the browser refused
    listening : false,

    openPending : function() {
      var address = QuillmereTab.pending;
      if (!address)
        return;
      QuillmereTab.pending = null;
      var tab = window.open(address, '_blank');
      if (tab) {
        // The store's page gets no hold on the game's page.
        try {
          tab.opener = null;
        } catch (e) {
        }
        QuillmereTab.outcome = 1;
      } else {
        QuillmereTab.outcome = 2;
      }
    },
  },

  quillmere_tab_open__deps : ['$QuillmereTab'],
  quillmere_tab_open : function(address) {
    if (!QuillmereTab.listening) {
      QuillmereTab.listening = true;
      ['pointerup', 'touchend', 'mouseup', 'keyup'].forEach(function(name) {
        document.addEventListener(name, QuillmereTab.openPending, true);
      });
    }
    QuillmereTab.pending = UTF8ToString(address);
    QuillmereTab.outcome = 0;
  },

  // 0 while the tab waits for its release, 1 opened, 2 refused; told once.
  quillmere_tab_outcome__deps : ['$QuillmereTab'],
  quillmere_tab_outcome : function() {
    var outcome = QuillmereTab.outcome;
    QuillmereTab.outcome = 0;
    return outcome;
  },

  // Local storage: 0 read (the text in *text, to be freed), 1 missing, 2 not to be had (storage
  // switched off, a private window's refusal).
  quillmere_storage_read__deps : ['malloc'],
  quillmere_storage_read : function(key, text) {
    var value;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      return 2;
    }
    if (value === null)
      return 1;
    var size = lengthBytesUTF8(value) + 1;
    var copy = _malloc(size);
    stringToUTF8(value, copy, size);
    HEAP32[text >> 2] = copy;
    return 0;
  },

  // 1 written; 0 refused (full, switched off).
  quillmere_storage_write : function(key, text) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
      return 1;
    } catch (e) {
      return 0;
    }
  },
});
