// The page's side of the browser host (os/web): named functions the C++ calls.
// The page may provide #canvas (required), #message (the message panel) and
// Module.onFullScreenChange.

mergeInto(LibraryManager.library, {
  vxweb_screen_size: function(width, height) {
    HEAP32[width >> 2] = screen.width;
    HEAP32[height >> 2] = screen.height;
  },

  // 1: enter, 0: leave, -1: toggle, -2: only ask. Answers whether the canvas is
  // full screen (a request is granted later, so a request answers the old state).
  vxweb_fullscreen: function(on) {
    var canvas = document.getElementById('canvas');
    var now = document.fullscreenElement === canvas;
    if (on === -1) on = now ? 0 : 1;
    if (on === 1 && !now && canvas.requestFullscreen) {
      canvas.requestFullscreen().catch(function() {});
    } else if (on === 0 && now) {
      document.exitFullscreen().catch(function() {});
    }
    return now ? 1 : 0;
  },

  // Pointer lock is granted on a click: asked for now, it is taken at the next one.
  vxweb_pointer_lock: function(on) {
    var canvas = document.getElementById('canvas');
    Module.vxwebWantLock = !!on;
    if (!Module.vxwebLockHooked) {
      Module.vxwebLockHooked = true;
      canvas.addEventListener('mousedown', function() {
        if (Module.vxwebWantLock && document.pointerLockElement !== canvas && canvas.requestPointerLock)
          canvas.requestPointerLock();
      });
    }
    if (!on && document.pointerLockElement === canvas) document.exitPointerLock();
    return 1;
  },

  vxweb_has_focus: function() {
    return document.hasFocus() ? 1 : 0;
  },

  // Counts the frames shown, for the page (Module.vxwebFrames).
  vxweb_presented: function() {
    Module.vxwebFrames = (Module.vxwebFrames || 0) + 1;
  },

  // The game's waits: the loop resumes at the next animation frame (ms < 0, the
  // wait for the retrace) or after `ms` milliseconds. A game that ends after a
  // wait ends inside this callback, with exit()'s ExitStatus: that is no error.
  vxweb_wait__deps: ['$Asyncify'],
  vxweb_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var resume = function() {
        try {
          wakeUp();
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;
        }
      };
      if (ms < 0) requestAnimationFrame(resume);
      else setTimeout(resume, ms);
    });
  },

  // Web Audio pulling the mix in blocks of `frames`; started (resumed) by the
  // player's first click or key, as browsers require.
  vxweb_sound_open: function(rate, frames) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({sampleRate: rate});
    } catch (e) {
      return 0;
    }
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(event) {
      var out = event.outputBuffer;
      var n = out.length;
      var left = out.getChannelData(0), right = out.getChannelData(1);
      var at = Module['_vxweb_sound_pull'](n) >> 1;
      for (var i = 0; i < n; ++i) {
        left[i] = HEAP16[at + 2 * i] / 32768;
        right[i] = HEAP16[at + 2 * i + 1] / 32768;
      }
    };
    node.connect(context.destination);
    var resume = function() {
      if (context.state !== 'running') context.resume();
    };
    document.addEventListener('mousedown', resume);
    document.addEventListener('keydown', resume);
    resume();
    Module.vxwebSound = {context: context, node: node, resume: resume};
    return 1;
  },

  vxweb_sound_close: function() {
    var sound = Module.vxwebSound;
    if (!sound) return;
    sound.node.disconnect();
    document.removeEventListener('mousedown', sound.resume);
    document.removeEventListener('keydown', sound.resume);
    sound.context.close();
    Module.vxwebSound = null;
  },

  // A panel in the page and a line on the console, never a blocking alert: the
  // game goes on (it quits after the boxes it shows before quitting).
  vxweb_message_box: function(title, text) {
    title = UTF8ToString(title);
    text = UTF8ToString(text);
    var panel = document.getElementById('message');
    if (!panel) return 0;  // then the line on stderr is all
    console.error('MessageBox: ' + title + ': ' + text);
    var box = document.createElement('div');
    box.className = 'box';
    var heading = document.createElement('h2');
    heading.textContent = title;
    var body = document.createElement('pre');
    body.textContent = text;
    box.appendChild(heading);
    box.appendChild(body);
    panel.appendChild(box);
    panel.hidden = false;
    return 1;
  },

  // A restored WebGL context has no extension turned on: all of them again, as
  // the context was made with.
  vxweb_enable_gl_extensions: function() {
    var gl = document.getElementById('canvas').getContext('webgl2');
    if (!gl) return;
    (gl.getSupportedExtensions() || []).forEach(function(name) {
      gl.getExtension(name);
    });
  },

  // What a browser does to a context on its own, on demand (scripted runs). The
  // extension is taken while the context is there (a lost one gives none) and
  // stays usable through the loss; the restore is asked once the event handler
  // that may allow it has returned.
  vxweb_lose_gl_context: function(lost) {
    if (!Module.vxwebLoseContext) {
      var gl = document.getElementById('canvas').getContext('webgl2');
      Module.vxwebLoseContext = gl && gl.getExtension('WEBGL_lose_context');
    }
    var ext = Module.vxwebLoseContext;
    if (!ext) return;
    if (lost) ext.loseContext();
    else setTimeout(function() { ext.restoreContext(); }, 0);
  },
});
