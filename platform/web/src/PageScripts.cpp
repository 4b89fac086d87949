/*
 * Holds the names and the JavaScript sources the engine adds to each document. The bridge script
 * runs in the page's world; the host-world script runs in the isolated world named kHostWorldName
 * and reports context menus through kMenuBinding.
 */
#include "PageScripts.h"

namespace ktn::web {

const char* const kBridgeFunction = "__ktnExternalCall";
const char* const kMenuBinding = "__ktnContextMenu";
const char* const kHostWorldName = "ktn-host";

// Any string property of window.external is a function that pauses at the debugger statement,
// where the host fills call.done, result or error. "then" is left undefined so the object is not
// treated as a promise. Arguments are reduced to plain values: NaN becomes the text "NaN" and
// objects become their String form. The property is made non-writable and non-configurable so page
// scripts cannot replace it; a failure is ignored.
const char* const kBridgeScript = R"JS(
(function () {
  // The host answers while the page stands still at this statement.
  function __ktnExternalCall(call) {
    debugger;
    return call;
  }
  function plain(v) {
    if (v === undefined || v === null || typeof v === 'boolean' || typeof v === 'string') return v;
    if (typeof v === 'number') return isFinite(v) ? v : String(v);
    return String(v);
  }
  const external = new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      return function () {
        const call = {method: name, args: Array.prototype.map.call(arguments, plain), done: false};
        __ktnExternalCall(call);
        if (call.error) throw new Error(call.error);
        if (!call.done) throw new Error('window.external.' + name + ' is not available');
        return call.result;
      };
    }
  });
  try {
    Object.defineProperty(window, 'external', {value: external, configurable: false, writable: false});
  } catch (e) {
  }
})();
)JS";

// refs maps each element to its index as text; the same element keeps its key, a null element
// gives '', and el returns null for a disconnected one. The context-menu listener runs in the
// capture phase and picks kinds in this order: selection 4, form control 2, image 1, link 5, table
// 3, else 0. dashed turns "backgroundColor" into "background-color". Results use {t, v} type tags,
// {missing} or {unsupported}.
const char* const kHostWorldScript = R"JS(
(function () {
  const refs = [];
  function ref(e) {
    if (!e) return '';
    let i = refs.indexOf(e);
    if (i < 0) { i = refs.length; refs.push(e); }
    return String(i);
  }
  function el(k) {
    const e = refs[Number(k)];
    return e && e.isConnected ? e : null;
  }
  function plain(v) {
    if (v === undefined) return {t: 'u'};
    if (v === null) return {t: 'n'};
    if (typeof v === 'boolean') return {t: 'b', v: v};
    if (typeof v === 'number') return isFinite(v) ? {t: 'd', v: v} : {t: 's', v: String(v)};
    return {t: 's', v: String(v)};
  }
  function dashed(name) { return name.replace(/[A-Z]/g, function (c) { return '-' + c.toLowerCase(); }); }
  // The user's context-menu request, reported through the binding that only
  // this world has; an event a script made up (not trusted) is no request.
  window.addEventListener('contextmenu', function (e) {
    if (!e.isTrusted) return;
    e.preventDefault();
    const t = e.target instanceof Element ? e.target : null;
    let kind = 0;
    const sel = window.getSelection();
    if (sel && !sel.isCollapsed && t && sel.containsNode(t, true)) kind = 4;
    else if (t && t.closest('input,select,textarea,button')) kind = 2;
    else if (t && t.tagName === 'IMG') kind = 1;
    else if (t && t.closest('a[href]')) kind = 5;
    else if (t && t.closest('table')) kind = 3;
    const report = globalThis.__ktnContextMenu;
    if (typeof report === 'function') report(JSON.stringify({x: e.clientX, y: e.clientY, kind: kind}));
  }, true);
  globalThis.__ktnHost = {
    byIdOrName(n) {
      const out = [];
      for (const e of document.querySelectorAll('*'))
        if (e.id === n || e.getAttribute('name') === n) out.push(ref(e));
      return out;
    },
    byTag(t) { return Array.from(document.getElementsByTagName(t), ref); },
    at(x, y) { return ref(document.elementFromPoint(x, y)); },
    parent(k) { const e = el(k); return e ? {v: ref(e.parentElement)} : null; },
    get(k, name) {
      const e = el(k);
      if (!e) return {missing: true};
      if (!(name in e)) return {unsupported: true};
      return plain(e[name]);
    },
    set(k, name, v) {
      const e = el(k);
      if (!e) return {missing: true};
      if (!(name in e)) return {unsupported: true};
      e[name] = v;
      return {};
    },
    attr(k, name) {
      const e = el(k);
      if (!e) return {missing: true};
      return plain(e.getAttribute(name));
    },
    style(k, name) {
      const e = el(k);
      if (!e) return {missing: true};
      return {t: 's', v: e.style.getPropertyValue(dashed(name))};
    },
    setStyle(k, name, v) {
      const e = el(k);
      if (!e) return {missing: true};
      e.style.setProperty(dashed(name), v);
      return {};
    },
    focus(k) {
      const e = el(k);
      if (!e) return {missing: true};
      e.focus();
      return {};
    }
  };
})();
)JS";

}  // namespace ktn::web
