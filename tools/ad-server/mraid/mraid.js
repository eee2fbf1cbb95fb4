// Our MRAID 2.0 script. The ad server serves it for the three kinds of ad,
// filling in the placement and the states: banners and interstitials start
// "loading" and are "default" once the library says the ad is ready; the
// expanded banner's page starts "expanded". The library talks to the page
// through KESTRA_ReceiveMessage(name, data); the page asks the library by
// navigating to "pmsg" URLs, one navigation per request, so none is lost.
// Plain ES5: it runs in every page engine the library has.
(function (window) {
  'use strict';
  if (window.mraid) return;

  var placement = '@@MRAID_PLACEMENT@@';
  var readyState = '@@MRAID_READY_STATE@@';
  var state = '@@MRAID_START_STATE@@';
  var ready = false;
  var viewable = false;
  var landscape = false;
  var features = {};
  // Points, in the app's root view: the largest area the ad may use, and where it shows.
  var screenSize = { width: 0, height: 0 };
  var maxSize = { width: 0, height: 0 };
  var defaultPosition = { x: 0, y: 0, width: 0, height: 0 };
  var currentPosition = { x: 0, y: 0, width: 0, height: 0 };
  var expandProperties = { width: 0, height: 0, useCustomClose: false, isModal: true };
  var expandSizeSet = false;
  var resizeProperties = null;
  var orientationProperties = { allowOrientationChange: true, forceOrientation: 'none' };
  var listeners = { ready: [], stateChange: [], viewableChange: [], sizeChange: [], error: [] };

  // The close region a resized ad always keeps, and the largest side the library draws.
  var CLOSE_REGION = 50;
  var MINIMUM_SIDE = 50;
  var MAXIMUM_SIDE = 4096;
  var CLOSE_POSITIONS = ['top-left', 'top-center', 'top-right', 'center', 'bottom-left', 'bottom-center', 'bottom-right'];

  function copy(rect) {
    var out = {};
    for (var key in rect) if (Object.prototype.hasOwnProperty.call(rect, key)) out[key] = rect[key];
    return out;
  }

  function fire(event, args) {
    var list = listeners[event].slice();
    for (var i = 0; i < list.length; i++) {
      try {
        list[i].apply(window, args);
      } catch (e) {
        if (window.console) console.log('mraid: ' + event + ' listener failed: ' + e);
      }
    }
  }

  function fail(message, action) { fire('error', [message, action]); }

  function setState(next) {
    if (state === next) return;
    state = next;
    if (ready) fire('stateChange', [state]);
  }

  // The ad's own size, told only when it changed and never before ready.
  var toldSize = null;
  function tellSize() {
    if (!ready) return;
    if (toldSize && toldSize.width === currentPosition.width && toldSize.height === currentPosition.height) return;
    toldSize = { width: currentPosition.width, height: currentPosition.height };
    fire('sizeChange', [toldSize.width, toldSize.height]);
  }

  // One request per navigation: a second one in the same turn would replace the first.
  var queue = [];
  var sending = false;
  function pump() {
    if (!queue.length) {
      sending = false;
      return;
    }
    sending = true;
    window.location.href = queue.shift();
    setTimeout(pump, 0);
  }
  function send(name, parameters) {
    var pairs = [];
    for (var key in parameters) {
      if (!Object.prototype.hasOwnProperty.call(parameters, key)) continue;
      var value = parameters[key];
      if (value === undefined || value === null) continue;
      pairs.push(encodeURIComponent(key) + '=' + encodeURIComponent(String(value)));
    }
    queue.push('pmsg://mraid/' + name + (pairs.length ? '?' + pairs.join('&') : ''));
    if (!sending) pump();
  }

  function customClose() { return expandProperties.useCustomClose ? '1' : '0'; }

  // The "o" parameter of a full-screen opening: a forced orientation, or the
  // present one when the ad may not turn; none lets the controller turn freely.
  function orientation() {
    var force = orientationProperties.forceOrientation;
    if (force === 'portrait') return 'p';
    if (force === 'landscape') return 'l';
    if (!orientationProperties.allowOrientationChange) return landscape ? 'l' : 'p';
    return undefined;
  }

  // A URL against the page's own, so that "/landing" or "next.html" reach the library whole.
  function removeDotSegments(path) {
    var out = [];
    var pieces = path.split('/');
    for (var i = 0; i < pieces.length; i++) {
      var piece = pieces[i];
      if (piece === '..') {
        if (out.length > 1) out.pop();
      } else if (piece !== '.') {
        out.push(piece);
      }
    }
    var last = pieces[pieces.length - 1];
    if (last === '.' || last === '..') out.push('');
    return out.join('/');
  }
  function resolve(url) {
    if (/^[a-z][a-z0-9+.\-]*:/i.test(url)) return url;
    var base = String(window.location && window.location.href || '');
    var parts = /^([a-z][a-z0-9+.\-]*:)(\/\/[^\/?#]*)?([^?#]*)(\?[^#]*)?/i.exec(base);
    if (!parts) return url;
    var scheme = parts[1];
    var authority = parts[2] || '';
    var path = parts[3] || '/';
    if (url.indexOf('//') === 0) return scheme + url;
    if (url.charAt(0) === '#') return base.replace(/#.*$/, '') + url;
    if (url.charAt(0) === '?') return scheme + authority + path + url;
    var tail = /^([^?#]*)(.*)$/.exec(url);
    var target = tail[1].charAt(0) === '/' ? tail[1] : path.slice(0, path.lastIndexOf('/') + 1) + tail[1];
    return scheme + authority + removeDotSegments(target) + tail[2];
  }

  function needsURL(url, action) {
    if (typeof url === 'string' && url !== '') return true;
    fail('a URL is needed', action);
    return false;
  }

  function isNumber(value) { return typeof value === 'number' && isFinite(value); }

  // Where the close region lies inside a rectangle of the size.
  function closeRegionOrigin(position, width, height) {
    var x = position.indexOf('left') >= 0 ? 0 : position.indexOf('right') >= 0 ? width - CLOSE_REGION : (width - CLOSE_REGION) / 2;
    var y = position.indexOf('top') === 0 ? 0 : position.indexOf('bottom') === 0 ? height - CLOSE_REGION : (height - CLOSE_REGION) / 2;
    return { x: x, y: y };
  }

  // The resized rectangle, relative to the default position, or the reason there is none.
  function resizedRectangle(p) {
    if (p.width > MAXIMUM_SIDE || p.height > MAXIMUM_SIDE) return 'the size is larger than ' + MAXIMUM_SIDE + ' points';
    if (p.width < MINIMUM_SIDE || p.height < MINIMUM_SIDE) return 'the size is smaller than ' + MINIMUM_SIDE + ' points';
    var rect = { x: defaultPosition.x + p.offsetX, y: defaultPosition.y + p.offsetY, width: p.width, height: p.height };
    if (!p.allowOffscreen) {
      if (p.width > maxSize.width || p.height > maxSize.height) return 'the size is larger than the max size';
      rect.x = Math.min(Math.max(rect.x, 0), maxSize.width - p.width);
      rect.y = Math.min(Math.max(rect.y, 0), maxSize.height - p.height);
    }
    var close = closeRegionOrigin(p.customClosePosition, p.width, p.height);
    var cx = rect.x + close.x;
    var cy = rect.y + close.y;
    if (cx < 0 || cy < 0 || cx + CLOSE_REGION > maxSize.width || cy + CLOSE_REGION > maxSize.height)
      return 'the close region would lie off screen';
    return rect;
  }

  var pendingResize = null;

  var mraid = {
    getVersion: function () { return '2.0'; },
    getState: function () { return state; },
    getPlacementType: function () { return placement; },
    isViewable: function () { return viewable; },
    getScreenSize: function () { return copy(screenSize); },
    getMaxSize: function () { return copy(maxSize); },
    getDefaultPosition: function () { return copy(defaultPosition); },
    getCurrentPosition: function () { return copy(currentPosition); },
    supports: function (feature) { return features[feature] === true; },

    addEventListener: function (event, listener) {
      if (!listeners[event] || typeof listener !== 'function') {
        fail('unknown event or no listener', 'addEventListener');
        return;
      }
      if (listeners[event].indexOf(listener) < 0) listeners[event].push(listener);
    },
    removeEventListener: function (event, listener) {
      if (!listeners[event]) return;
      if (listener === undefined) {
        listeners[event] = [];
        return;
      }
      var at = listeners[event].indexOf(listener);
      if (at >= 0) listeners[event].splice(at, 1);
    },

    getExpandProperties: function () {
      return { width: expandSizeSet ? expandProperties.width : maxSize.width,
               height: expandSizeSet ? expandProperties.height : maxSize.height,
               useCustomClose: expandProperties.useCustomClose, isModal: true };
    },
    setExpandProperties: function (properties) {
      if (!properties) {
        fail('expand properties are needed', 'setExpandProperties');
        return;
      }
      if (isNumber(properties.width) && isNumber(properties.height)) {
        expandProperties.width = properties.width;
        expandProperties.height = properties.height;
        expandSizeSet = true;
      }
      if (properties.useCustomClose !== undefined) expandProperties.useCustomClose = !!properties.useCustomClose;
    },
    getResizeProperties: function () { return resizeProperties ? copy(resizeProperties) : undefined; },
    setResizeProperties: function (properties) {
      if (!properties || !isNumber(properties.width) || !isNumber(properties.height) ||
          !isNumber(properties.offsetX) || !isNumber(properties.offsetY)) {
        fail('width, height, offsetX and offsetY are needed', 'setResizeProperties');
        return;
      }
      var position = properties.customClosePosition;
      resizeProperties = {
        width: properties.width, height: properties.height, offsetX: properties.offsetX, offsetY: properties.offsetY,
        customClosePosition: CLOSE_POSITIONS.indexOf(position) >= 0 ? position : 'top-right',
        allowOffscreen: properties.allowOffscreen === undefined ? true : !!properties.allowOffscreen
      };
    },
    getOrientationProperties: function () { return copy(orientationProperties); },
    setOrientationProperties: function (properties) {
      if (!properties) {
        fail('orientation properties are needed', 'setOrientationProperties');
        return;
      }
      if (properties.allowOrientationChange !== undefined)
        orientationProperties.allowOrientationChange = !!properties.allowOrientationChange;
      var force = properties.forceOrientation;
      if (force === 'portrait' || force === 'landscape' || force === 'none') orientationProperties.forceOrientation = force;
    },

    open: function (url) {
      if (needsURL(url, 'open')) send('open', { a: 'browser', u: resolve(url), o: orientation() });
    },
    playVideo: function (url) {
      if (needsURL(url, 'playVideo')) send('open', { a: 'video', u: resolve(url) });
    },
    expand: function (url) {
      if (placement === 'interstitial' || (state !== 'default' && state !== 'resized')) {
        fail('only a banner in its default or resized state expands', 'expand');
        return;
      }
      if (url === undefined || url === null || url === '')
        send('open', { a: 'expand', custom_close: customClose(), o: orientation() });
      else
        send('open', { a: 'webapp', u: resolve(url), custom_close: customClose(), o: orientation() });
    },
    useCustomClose: function (custom) {
      expandProperties.useCustomClose = !!custom;
      send('customClose', { custom_close: customClose() });
    },
    close: function () {
      var closes = state === 'expanded' || state === 'resized' || (state === 'default' && placement === 'interstitial');
      if (!closes) {
        fail('nothing to close in the ' + state + ' state', 'close');
        return;
      }
      send('close', {});
    },
    resize: function () {
      var refusal = null;
      var rect = null;
      if (placement === 'interstitial') refusal = 'an interstitial does not resize';
      else if (state === 'expanded') refusal = 'an expanded ad does not resize';
      else if (state !== 'default' && state !== 'resized') refusal = 'the ad is not ready to resize';
      else if (!resizeProperties) refusal = 'setResizeProperties first';
      if (!refusal) {
        rect = resizedRectangle(resizeProperties);
        if (typeof rect === 'string') refusal = rect;
      }
      if (refusal) {
        fail(refusal, 'resize');
        return;
      }
      pendingResize = rect;
      send('mraid', {
        a: 'resize', width: rect.width, height: rect.height,
        offsetX: rect.x - defaultPosition.x, offsetY: rect.y - defaultPosition.y,
        customClosePosition: resizeProperties.customClosePosition,
        allowOffscreen: resizeProperties.allowOffscreen ? 'true' : 'false'
      });
    },
    storePicture: function (url) {
      if (needsURL(url, 'storePicture')) send('mraid', { a: 'storePicture', iurl: resolve(url) });
    },
    createCalendarEvent: function (event) {
      if (!event) {
        fail('an event is needed', 'createCalendarEvent');
        return;
      }
      send('mraid', { a: 'createCalendarEvent', start: event.start, end: event.end, summary: event.summary,
                      description: event.description, location: event.location });
    }
  };

  var handlers = {
    onDeviceFeaturesReceived: function (data) { features = data || {}; },
    onReadyEventReceived: function () {
      if (ready) return;
      ready = true;
      toldSize = { width: currentPosition.width, height: currentPosition.height };
      setState(readyState);
      fire('ready', []);
    },
    onAdVisibilityChanged: function (data) {
      var now = !!data && data.visible === '1';
      if (now === viewable) return;
      viewable = now;
      fire('viewableChange', [viewable]);
    },
    onScreenInfoChanged: function (data) {
      if (!data) return;
      screenSize = { width: Number(data.width) || 0, height: Number(data.height) || 0 };
      landscape = data.isOrientationLandscape === '1';
      maxSize = data.maxWidth === undefined ? copy(screenSize)
                                            : { width: Number(data.maxWidth) || 0, height: Number(data.maxHeight) || 0 };
      if (data.x === undefined) return;
      var shown = { x: Number(data.x) || 0, y: Number(data.y) || 0, width: Number(data.adWidth) || 0, height: Number(data.adHeight) || 0 };
      // A resized or expanded ad shows away from its place in the app.
      var home = state === 'loading' || state === 'default' || state === 'hidden';
      if (home || !defaultPosition.width) defaultPosition = copy(shown);
      currentPosition = shown;
      tellSize();
    },
    resized: function () {
      if (!pendingResize) return;
      currentPosition = pendingResize;
      pendingResize = null;
      // Every resize is a state change, also one from the resized state.
      state = 'resized';
      if (ready) fire('stateChange', [state]);
      tellSize();
    },
    expanding: function () {
      currentPosition = { x: 0, y: 0, width: screenSize.width, height: screenSize.height };
      setState('expanded');
      tellSize();
    },
    collapsed: function () {
      currentPosition = copy(defaultPosition);
      setState('default');
      tellSize();
    },
    onhide: function () {
      if (placement === 'interstitial') setState('hidden');
    }
  };

  var earlier = window.KESTRA_ReceiveMessage;
  window.KESTRA_ReceiveMessage = function (name, data) {
    if (Object.prototype.hasOwnProperty.call(handlers, name)) handlers[name](data);
    if (typeof earlier === 'function') earlier(name, data);
  };
  window.mraid = mraid;
})(window);
