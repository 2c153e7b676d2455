// Web Audio for the engine's sound seam (web_audio.cpp). Sounds are decoded from the
// bytes of their files in the page's file system. A page may not start sound before the
// player's first gesture, so the context is made by the first tap, click or key.
var LibraryPiloAudio = {
  $PiloAudio__deps: ["$FS"],
  $PiloAudio: {
    ctx: null,
    musicGain: null,
    effectsGain: null,
    volumes: [1, 1], // effects, music
    known: {},   // path -> true for every sound preloaded or played
    buffers: {}, // path -> AudioBuffer once decoded
    decoding: {}, // path -> Promise of the AudioBuffer (null when it failed)
    music: { path: null, loop: false, wanted: false, paused: false, ended: false,
             source: null, startedAt: 0, offset: 0 },
    gestures: ['keydown', 'mousedown', 'pointerdown', 'touchend'],

    onGesture: function() {
      PiloAudio.unlock();
    },

    unlock: function() {
      var A = PiloAudio;
      if (!A.ctx) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) {
          console.warn('audio: this browser has no Web Audio; sound is off');
          A.removeListeners();
          return;
        }
        A.ctx = new Context();
        A.effectsGain = A.ctx.createGain();
        A.musicGain = A.ctx.createGain();
        A.effectsGain.gain.value = A.volumes[0];
        A.musicGain.gain.value = A.volumes[1];
        A.effectsGain.connect(A.ctx.destination);
        A.musicGain.connect(A.ctx.destination);
        A.ctx.onstatechange = function() {
          if (A.ctx.state === 'running') {
            A.removeListeners();
            A.startMusic();
          }
        };
        Object.keys(A.known).forEach(A.decode);
      }
      if (A.ctx.state === 'suspended') {
        A.ctx.resume().catch(function() {});
      } else if (A.ctx.state === 'running') {
        A.removeListeners();
        A.startMusic();
      }
    },

    removeListeners: function() {
      PiloAudio.gestures.forEach(function(type) {
        window.removeEventListener(type, PiloAudio.onGesture, true);
      });
    },

    decode: function(path) {
      var A = PiloAudio;
      if (A.decoding[path] !== undefined) {
        return A.decoding[path];
      }
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        console.error('audio: cannot read ' + path);
        A.decoding[path] = Promise.resolve(null);
        return A.decoding[path];
      }
      // decodeAudioData takes the buffer over, so it gets a copy of its own.
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      A.decoding[path] = new Promise(function(resolve) {
        A.ctx.decodeAudioData(copy, function(buffer) {
          A.buffers[path] = buffer;
          resolve(buffer);
          if (A.music.path === path) {
            A.startMusic();
          }
        }, function() {
          console.error('audio: cannot decode ' + path);
          resolve(null);
        });
      });
      return A.decoding[path];
    },

    running: function() {
      return PiloAudio.ctx !== null && PiloAudio.ctx.state === 'running';
    },

    // Starts the wanted music where it was left, when it can play now.
    startMusic: function() {
      var A = PiloAudio, m = A.music;
      if (!m.wanted || m.paused || m.ended || m.source || !A.running()) {
        return;
      }
      var buffer = A.buffers[m.path];
      if (!buffer) {
        A.decode(m.path);
        return;
      }
      var source = A.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(A.musicGain);
      source.onended = function() {
        if (m.source === source) {
          m.source = null;
          m.ended = true;
        }
      };
      var offset = buffer.duration > 0 ? m.offset % buffer.duration : 0;
      source.start(0, offset);
      m.source = source;
      m.startedAt = A.ctx.currentTime - offset;
    },

    haltMusic: function() {
      var m = PiloAudio.music;
      if (m.source) {
        m.offset = PiloAudio.ctx.currentTime - m.startedAt;
        m.source.onended = null;
        try { m.source.stop(); } catch (e) {}
        m.source.disconnect();
        m.source = null;
      }
    },
  },

  pilo_audio_init__deps: ['$PiloAudio'],
  pilo_audio_init: function() {
    PiloAudio.gestures.forEach(function(type) {
      window.addEventListener(type, PiloAudio.onGesture, true);
    });
    // For tests and the page: what the context is doing ('none' before the first gesture).
    Module['piloAudioState'] = function() {
      return PiloAudio.ctx ? PiloAudio.ctx.state : 'none';
    };
  },

  pilo_audio_shutdown__deps: ['$PiloAudio'],
  pilo_audio_shutdown: function() {
    PiloAudio.haltMusic();
    PiloAudio.removeListeners();
    if (PiloAudio.ctx) {
      PiloAudio.ctx.close();
      PiloAudio.ctx = null;
    }
  },

  pilo_audio_preload__deps: ['$PiloAudio'],
  pilo_audio_preload: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    PiloAudio.known[path] = true;
    if (PiloAudio.ctx) {
      PiloAudio.decode(path);
    }
  },

  pilo_audio_play_music__deps: ['$PiloAudio'],
  pilo_audio_play_music: function(pathPtr, loop) {
    var A = PiloAudio, m = A.music;
    var path = UTF8ToString(pathPtr);
    A.known[path] = true;
    A.haltMusic();
    m.path = path;
    m.loop = loop !== 0;
    m.wanted = true;
    m.paused = false;
    m.ended = false;
    m.offset = 0;
    A.startMusic();
  },

  pilo_audio_pause_music__deps: ['$PiloAudio'],
  pilo_audio_pause_music: function() {
    var m = PiloAudio.music;
    if (m.wanted && !m.paused) {
      PiloAudio.haltMusic();
      m.paused = true;
    }
  },

  pilo_audio_resume_music__deps: ['$PiloAudio'],
  pilo_audio_resume_music: function() {
    var m = PiloAudio.music;
    if (m.wanted && m.paused) {
      m.paused = false;
      PiloAudio.startMusic();
    }
  },

  pilo_audio_stop_music__deps: ['$PiloAudio'],
  pilo_audio_stop_music: function() {
    PiloAudio.haltMusic();
    PiloAudio.music.wanted = false;
    PiloAudio.music.paused = false;
    PiloAudio.music.offset = 0;
  },

  pilo_audio_music_playing__deps: ['$PiloAudio'],
  pilo_audio_music_playing: function() {
    var m = PiloAudio.music;
    return m.wanted && !m.paused && !m.ended ? 1 : 0;
  },

  pilo_audio_play_effect__deps: ['$PiloAudio'],
  pilo_audio_play_effect: function(pathPtr) {
    var A = PiloAudio;
    var path = UTF8ToString(pathPtr);
    A.known[path] = true;
    if (!A.running()) {
      return; // before the first gesture: nobody could hear it
    }
    var buffer = A.buffers[path];
    if (!buffer) {
      A.decode(path); // plays from the next time on
      return;
    }
    var source = A.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(A.effectsGain);
    source.onended = function() { source.disconnect(); };
    source.start();
  },

  pilo_audio_set_volume__deps: ['$PiloAudio'],
  pilo_audio_set_volume: function(music, volume) {
    var A = PiloAudio;
    A.volumes[music ? 1 : 0] = volume;
    var gain = music ? A.musicGain : A.effectsGain;
    if (gain) {
      gain.gain.value = volume;
    }
  },
};

mergeInto(LibraryManager.library, LibraryPiloAudio);
