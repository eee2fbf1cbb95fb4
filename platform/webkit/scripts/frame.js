// The app's frame script: in every frame at document start, in the app's own
// script world, which no page script can reach, so the app can trust what it
// says. Each message names the frame it comes from, "top" or "frame":
//   "frame"                 a frame's document has started (the page has frames);
//   "frames N"              the top frame's count of frames, when it changes;
//   "nav top|frame URL"     a navigation of that frame, before WebKit asks about
//                           it: from the Navigation API, a link clicked (into
//                           any window), a form submitted;
//   "tap top|frame"         a tap or click landed in that frame.
// The Navigation API is taken out of the page's own sight by the page-world
// line the engine adds: the device's web view has none.
(function () {
  var post = function (m) { try { window.webkit.messageHandlers.rousa.postMessage(m); } catch (e) {} };
  var top = false;
  try { top = window.top === window; } catch (e) {}
  var who = top ? 'top' : 'frame';
  if (!top) post('frame');

  var navigation = window.navigation;
  if (navigation && navigation.addEventListener)
    navigation.addEventListener('navigate', function (e) { post('nav ' + who + ' ' + e.destination.url); });

  var closest = function (node, name) {
    for (; node && node.nodeType === 1; node = node.parentNode) if (node.localName === name) return node;
    return null;
  };
  window.addEventListener('click', function (e) {
    post('tap ' + who);
    var link = closest(e.target, 'a') || closest(e.target, 'area');
    if (link && link.href) post('nav ' + who + ' ' + link.href);
  }, true);
  window.addEventListener('pointerdown', function (e) { if (e.isTrusted) post('tap ' + who); }, true);
  window.addEventListener('touchstart', function (e) { if (e.isTrusted) post('tap ' + who); }, true);
  window.addEventListener('submit', function (e) {
    var form = e.target;
    if (form && form.action) post('nav ' + who + ' ' + form.action);
  }, true);

  if (!top) return;
  var reported = -1;
  var report = function () {
    var count = window.frames.length;
    if (count !== reported) { reported = count; post('frames ' + count); }
  };
  report();
  new MutationObserver(report).observe(document, { childList: true, subtree: true });
  window.addEventListener('load', report);
})();
