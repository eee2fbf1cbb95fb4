// The page clock: with the virtual clock, in every frame at document start, in
// the page's own world (it must replace the page's timers). The top frame keeps
// the timers of itself and of the frames of its origin; frames of another
// origin cannot reach it and keep real time. The page tells the app when its
// earliest timer falls due ("due MS", or "due -1" for none) through the
// "rousaClock" handler, and the app moves the clock on with
// __rousaClock.advance(MS) without waiting for the page.
//
// Timers that fell due run in order, each with the clock at its due time, for
// at most a few milliseconds of real time in one go; the rest run in tasks of
// their own, so the app's scripts get their turn (advance answers "busy"
// meanwhile). A page that falls far behind catches up late and coalesced, as
// a busy browser does: a timer more than a second behind runs once, a second
// before the app's time, rather than once for every tick it missed.
// Each frame's timers belong to its window: a string timer runs in that frame,
// and the timers of a frame that was removed or navigated end.
// Its argument is the app's clock, in milliseconds since 1970.
(function (startMs) {
  var post = function (m) { try { window.webkit.messageHandlers.rousaClock.postMessage(m); } catch (e) {} };
  var owner = window, ownerDocument = document;
  var clock = null;
  try { if (window.top !== window) clock = window.top.__rousaClock || null; } catch (e) { clock = null; }
  if (!clock) {
    var top = false;
    try { top = window.top === window; } catch (e) {}
    if (!top) return;
    var sliceMs = 8, lagMs = 1000, realNow = performance.now.bind(performance);
    clock = { now: startMs, target: startMs, timers: new Map(), soon: new Map(), next: 1, reported: null,
              catchingUp: false, native: window.setTimeout.bind(window) };
    clock.earliest = function () {
      var best = null;
      clock.timers.forEach(function (t) { if (!best || t.at < best.at || (t.at === best.at && t.seq < best.seq)) best = t; });
      return best;
    };
    clock.report = function () {
      var t = clock.earliest(), at = t ? t.at : -1;
      if (at !== clock.reported) { clock.reported = at; post('due ' + at); }
    };
    // A timer's frame is gone, or shows another document: its timers end with it.
    var gone = function (t) {
      try { return t.win.closed || t.win.document !== t.doc; } catch (e) { return true; }
    };
    var run = function (t) {
      try {
        if (typeof t.fn === 'function') t.fn.apply(t.win, t.args);
        else (0, t.win.eval)(String(t.fn));
      } catch (e) { console.error(e); }
    };
    clock.add = function (win, doc, fn, delay, args, repeat) {
      var id = clock.next++;
      delay = Number(delay) || 0;
      if (!(delay > 0)) delay = 0;
      var t = { id: id, seq: id, at: clock.now + delay, every: repeat ? Math.max(delay, 1) : 0, fn: fn, args: args,
                win: win, doc: doc };
      if (!repeat && !delay) {
        // Due now: it runs in the page's own order, after what the page has
        // already set going (a navigation that a new one would cancel), not
        // whenever the app's clock comes round.
        clock.soon.set(id, t);
        clock.native(function () { if (clock.soon.delete(id) && !gone(t)) run(t); }, 0);
        return id;
      }
      clock.timers.set(id, t);
      clock.report();
      return id;
    };
    clock.clear = function (id) {
      clock.soon.delete(Number(id));
      if (clock.timers.delete(Number(id))) clock.report();
    };
    clock.advance = function (to) {
      to = Number(to);
      if (to > clock.target) clock.target = to;
      if (!clock.catchingUp) clock.run();
      return clock.catchingUp ? 'busy' : '';
    };
    clock.run = function () {
      var sliceEnd = realNow() + sliceMs;
      for (;;) {
        var t = clock.earliest();
        if (!t || t.at > clock.target) break;
        if (realNow() > sliceEnd) {
          clock.catchingUp = true;
          clock.native(function () { clock.catchingUp = false; clock.run(); }, 0);
          return;
        }
        if (gone(t)) { clock.timers.delete(t.id); continue; }
        var at = Math.max(t.at, clock.target - lagMs);
        if (at > clock.now) clock.now = at;
        if (t.every) { t.at = Math.max(t.at, clock.now) + t.every; t.seq = clock.next++; } else clock.timers.delete(t.id);
        run(t);
      }
      if (clock.target > clock.now) clock.now = clock.target;
      clock.report();
    };
    Object.defineProperty(window, '__rousaClock', { value: clock });
  }
  var start = clock.now;
  var slice = Array.prototype.slice;
  window.setTimeout = function (fn, delay) { return clock.add(owner, ownerDocument, fn, delay, slice.call(arguments, 2), false); };
  window.setInterval = function (fn, delay) { return clock.add(owner, ownerDocument, fn, delay, slice.call(arguments, 2), true); };
  window.clearTimeout = window.clearInterval = function (id) { clock.clear(id); };
  // At the display's rate of the app's clock, never faster.
  window.requestAnimationFrame = function (cb) {
    return clock.add(owner, ownerDocument, function () { cb(clock.now - start); }, 16, [], false);
  };
  window.cancelAnimationFrame = function (id) { clock.clear(id); };
  var RealDate = window.Date;
  var VirtualDate = function Date() {
    if (!new.target) return new RealDate(clock.now).toString();
    return Reflect.construct(RealDate, arguments.length ? arguments : [clock.now], new.target);
  };
  VirtualDate.prototype = RealDate.prototype;
  VirtualDate.now = function () { return clock.now; };
  VirtualDate.parse = RealDate.parse;
  VirtualDate.UTC = RealDate.UTC;
  window.Date = VirtualDate;
  if (window.performance)
    Object.defineProperty(window.performance, 'now', { value: function () { return clock.now - start; }, configurable: true });
})(@@NOW@@);
