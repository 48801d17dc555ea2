// The page side of the price board: which rows of the page shown hold a text.
#include "webkit/webkit_rows.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "text/json_string.hpp"
#include "webkit/webkit_pane.hpp"

namespace orvanta {

namespace {

// Run as an async function with the argument `text`. It walks the text of
// the page as the engine's find does (what it counts, this counts: matches
// are numbered as find numbers them, text in boxes and hidden text too) and
// reads only what the page shows of it: text in an element that hides what
// it holds (transparent, clipped away, drawn in another order), text whose
// boxes are empty, too small to read, off the page or outside a box that
// clips it, and text of its own colour "transparent" is never read, and
// where such text stands glued between shown characters a U+2060 takes its
// place, so that no number is read across it. One line for each block and
// each `br`; it finds the text ignoring case, and takes for each match in
// what is shown its row: the nearest `tr`, else `li`, else the nearest
// block of at most 300 characters that holds something like a price, else
// the nearest block of at most 300 characters. A row is taken once, at its
// first match. Texts are cut by whole lines only, so that no number is ever
// cut into another, and the reply stays under 64 KB.
constexpr const char* rows_script = R"js(
const rowsLimit = 50, replyBytes = 60000, textChars = 1000, headingChars = 200, cardChars = 300, cellsLimit = 64;
const nodesLimit = 400000, faintest = 0.1, smallest = 4;
const hole = '\u2060';
const lower = s => {
    const l = s.toLowerCase();
    if (l.length === s.length) return l;
    let out = '';  // keep every offset: only the letters whose lower case is as long
    for (const ch of s) { const c = ch.toLowerCase(); out += c.length === ch.length ? c : ch; }
    return out;
};
const needle = lower(String(text).replace(/\s+/g, ' ').trim());
const none = JSON.stringify({rows: [], more: 0, matches: 0});
const body = document.body, root = document.documentElement;
if (!needle || !body) return none;

const styles = new Map();
const style = e => { let s = styles.get(e); if (!s) { s = getComputedStyle(e); styles.set(e, s); } return s; };
// The properties read of nearly every element, read once each.
const boxes = new Map();
const box = e => {
    let b = boxes.get(e);
    if (!b) {
        const s = style(e);
        b = {display: s.display, overflowX: s.overflowX, overflowY: s.overflowY, contentVisibility: s.contentVisibility,
             visibility: s.visibility};
        boxes.set(e, b);
    }
    return b;
};
const isInline = d => d === 'inline' || d === 'contents' || d.startsWith('ruby');
const clips = v => v === 'hidden' || v === 'clip';
// A value of every element from `e` up to the root, each from its parent's
// and its own, worked out once per element and without recursion (a page
// may nest its elements 100,000 deep).
const upward = (own, combine, top) => {
    const known = new Map();
    return e => {
        const chain = [];
        let v = top;
        for (let x = e; x && x !== root; x = x.parentElement) {
            const k = known.get(x);
            if (k !== undefined) { v = k; break; }
            chain.push(x);
        }
        for (let i = chain.length - 1; i >= 0; --i) { v = combine(v, own(chain[i])); known.set(chain[i], v); }
        return v;
    };
};

// What the engine's find never looks into, and so neither does this.
const unsearched = e => {
    const tag = e.localName;
    if (tag === 'select' || tag === 'template' || tag === 'iframe' || tag === 'canvas' || tag === 'noscript' ||
        tag === 'object' || tag === 'datalist')
        return true;
    const s = box(e);
    if (s.display === 'none') return true;
    if (s.contentVisibility === 'hidden' && e.hidden !== 'until-found') return true;
    if (!isInline(s.display) && (s.overflowX !== 'visible' || s.overflowY !== 'visible')) {
        const r = e.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) return true;
    }
    return false;
};
// Boxes the find counts the text of, though it is no row's: a text field's value.
const textTypes = new Set(['text', 'search', 'email', 'url', 'tel', 'number']);
const isField = e => e.localName === 'textarea' || (e.localName === 'input' && textTypes.has(e.type));
const fieldText = e => String(e.value || e.placeholder || '').replace(/\s+/g, ' ').trim();

const zeroRect = /rect\(\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px\s*\)/;
// An element that shows nothing of what it holds, or not as it holds it.
const hides = e => {
    const b = box(e), s = style(e);
    if (b.contentVisibility === 'hidden') return true;
    if (s.position === 'absolute' || s.position === 'fixed') {
        const m = zeroRect.exec(s.clip || '');
        if (m && (+m[3] <= +m[1] || +m[2] <= +m[4])) return true;
    }
    if (/^inset\(\s*(5\d|[6-9]\d|100)(\.\d+)?%/.test(s.clipPath || '')) return true;
    const clipsX = b.overflowX !== 'visible', clipsY = b.overflowY !== 'visible';
    if ((clipsX || clipsY) && !isInline(b.display)) {
        const r = e.getBoundingClientRect();
        if ((clipsX && r.width < 2) || (clipsY && r.height < 2)) return true;
    }
    // "00.21$" drawn as "$12.00".
    if (/override/.test(s.unicodeBidi) && s.direction === 'rtl') return true;
    return false;
};
const hiddenUp = upward(hides, (up, own) => up || own, false);
const opacityUp = upward(e => { const o = parseFloat(style(e).opacity); return isNaN(o) ? 1 : o; },
                         (up, own) => up * own, 1);
// Where an element's text can be seen at all, in page coordinates: inside
// every box above it that cuts off what overflows it.
const sx = window.scrollX, sy = window.scrollY;
const everywhere = {l: -Infinity, t: -Infinity, r: Infinity, b: Infinity};
const viewport = (() => {
    // Overflow cut off at the root or the body is the window's: nothing past it can be scrolled to.
    const a = style(root), b = style(body), v = Object.assign({}, everywhere);
    if (clips(a.overflowX) || clips(b.overflowX)) { v.l = sx; v.r = sx + innerWidth; }
    if (clips(a.overflowY) || clips(b.overflowY)) { v.t = sy; v.b = sy + innerHeight; }
    return v;
})();
// A box that cuts off what overflows it hides that part; one that scrolls
// shows all it holds, a part at a time.
const clipUp = upward(e => {
    if (e === body) return null;
    const s = box(e);
    if (isInline(s.display) || (s.overflowX === 'visible' && s.overflowY === 'visible')) return null;
    const r = e.getBoundingClientRect();
    const axis = (v, low, high) => clips(v) ? [low, high] : v === 'visible' ? null : [-Infinity, Infinity];
    return {x: axis(s.overflowX, r.left + sx, r.right + sx), y: axis(s.overflowY, r.top + sy, r.bottom + sy),
            scrolls: !clips(s.overflowX) || !clips(s.overflowY)};
}, (up, own) => {
    if (!own) return up;
    const v = Object.assign({}, up);
    const cut = (a, lo, hi, box) => {
        if (!box) return;
        if (box[0] === -Infinity) { v[lo] = -Infinity; v[hi] = Infinity; return; }  // scrolls
        v[lo] = Math.max(v[lo], box[0]);
        v[hi] = Math.min(v[hi], box[1]);
    };
    cut('x', 'l', 'r', own.x);
    cut('y', 't', 'b', own.y);
    return v;
}, viewport);
// A colour's opacity, 0 to 1, from what getComputedStyle writes.
const alpha = c => {
    if (c === 'transparent') return 0;
    let m = /\/\s*(-?[\d.]+)(%?)\s*\)$/.exec(c || '');
    if (m) return m[2] ? m[1] / 100 : +m[1];
    m = /^rgba\(([^)]*)\)$/.exec(c || '');
    if (m) { const p = m[1].split(','); if (p.length === 4) return parseFloat(p[3]); }
    return 1;
};
// Text painted in a transparent colour shows nothing, unless a background
// is painted through it (gradient lettering) or it is outlined.
const paintsText = upward(e => /text/.test(style(e).backgroundClip + ' ' + style(e).webkitBackgroundClip),
                          (up, own) => up || own, false);
const faints = new Map();
const faint = e => {
    let f = faints.get(e);
    if (f !== undefined) return f;
    const s = style(e);
    f = opacityUp(e) < faintest ||
        (alpha(s.webkitTextFillColor || s.color) < faintest && !paintsText(e) && !(parseFloat(s.webkitTextStrokeWidth) > 0));
    faints.set(e, f);
    return f;
};
const range = document.createRange();
const shown = t => {
    const p = t.parentElement;
    if (!p || hiddenUp(p) || faint(p)) return false;
    const clip = clipUp(p);
    range.selectNodeContents(t);
    for (const r of range.getClientRects()) {
        const l = Math.max(r.left + sx, clip.l, 0), top = Math.max(r.top + sy, clip.t, 0);
        const right = Math.min(r.right + sx, clip.r), bottom = Math.min(r.bottom + sy, clip.b);
        if (right - l >= 1 && bottom - top >= smallest) return true;
    }
    return false;
};
const blocks = new Map();
const blockOf = e => {
    const seen = [];
    let b = root;
    for (let x = e; x && x !== root; x = x.parentElement) {
        const known = blocks.get(x);
        if (known) { b = known; break; }
        seen.push(x);
        if (!isInline(box(x).display)) { b = x; break; }
    }
    for (const x of seen) blocks.set(x, b);
    return b;
};

// One way of breaking a text into lines: a block, a `br` or a text field
// begins a new one, spaces between pieces are kept as one.
const liner = (line, piece) => {
    let lastBlock = null, breakNext = false, spaceNext = false;
    return {
        brk() { breakNext = true; },
        space() { spaceNext = true; },
        // Whether a piece of `block` here would stand in the line before it, with nothing between.
        glued: block => lastBlock === block && !breakNext,
        add(raw, block) {
            let s = raw;
            if (lastBlock !== null && (block !== lastBlock || breakNext)) {
                line();
                s = s.trimStart();
            } else if (lastBlock === null) {
                s = s.trimStart();
            } else if (spaceNext && !s.startsWith(' ')) {
                s = ' ' + s;
            }
            if (!s) return;
            piece(s);
            lastBlock = block;
            breakNext = spaceNext = false;
        },
    };
};

// The text of `from` as find walks it, and what of it the page shows, in
// lines of their own (a piece find counts but the page does not show moves
// no line of what is shown); for each node, where its piece of each starts
// and ends, and whether it is shown. Where text not shown stands glued
// between shown text of its line, a hole takes its place there.
const readText = from => {
    const t = {nodes: [], starts: [], ends: [], shownStarts: [], shownEnds: [], seen: []};
    const all = [], shownParts = [];
    let length = 0, shownLength = 0;
    // Where the piece being recorded begins: after the line break its block
    // starts with, which is no part of it (a card of 300 characters after a
    // heading holds 300, not 301).
    let pieceAt = null, shownPieceAt = null;
    const counted = liner(() => { all.push('\n'); length += 1; },
                          s => { if (pieceAt === null) pieceAt = length; all.push(s); length += s.length; });
    const shownLine = liner(() => { shownParts.push('\n'); shownLength += 1; }, s => {
        if (shownPieceAt === null) shownPieceAt = shownLength;
        shownParts.push(s);
        shownLength += s.length;
    });
    const record = (n, isShown, add) => {
        pieceAt = shownPieceAt = null;
        add();
        t.nodes.push(n);
        t.starts.push(pieceAt === null ? length : pieceAt);
        t.shownStarts.push(shownPieceAt === null ? shownLength : shownPieceAt);
        t.ends.push(length);
        t.shownEnds.push(shownLength);
        t.seen.push(isShown);
    };
    const walker = document.createTreeWalker(from, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
        acceptNode: n => {
            if (n.nodeType !== 1) return n.parentElement && n.parentElement.localName === 'textarea'
                                             ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
            if (unsearched(n)) return NodeFilter.FILTER_REJECT;
            return n.localName === 'br' || isField(n) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
        },
    });
    let count = 0;
    for (let n = walker.nextNode(); n && count < nodesLimit; n = walker.nextNode(), ++count) {
        if (n.nodeType === 1) {
            counted.brk();
            shownLine.brk();
            const s = n.localName === 'br' || box(n).visibility !== 'visible' ? '' : fieldText(n);
            if (s) record(n, false, () => { counted.add(s, n); counted.brk(); });
            continue;
        }
        const raw = n.data;
        if (!/\S/.test(raw)) {
            counted.space();
            shownLine.space();
            continue;
        }
        const p = n.parentElement;
        if (!p) continue;
        const block = blockOf(p);
        if (box(p).visibility !== 'visible') {  // neither counted nor shown, though it takes its room
            if (shownLine.glued(block)) record(n, false, () => shownLine.add(hole, block));
            continue;
        }
        const s = raw.replace(/\s+/g, ' ');
        const isShown = shown(n);
        record(n, isShown, () => {
            counted.add(s, block);
            if (isShown) shownLine.add(s, block);
            else if (shownLine.glued(block)) shownLine.add(hole, block);
        });
    }
    t.flatLower = lower(all.join(''));
    t.flatShown = shownParts.join('');
    return t;
};
// At most `cap` characters, in whole lines; a line longer than that goes.
// A hole stays only where it stands between two shown characters.
const wholeLines = (s, cap) => {
    const out = [];
    let n = 0;
    for (let line of s.split('\n')) {
        line = line.replace(/\u2060+/g, (m, at, all) => at > 0 && /\S/.test(all[at - 1]) &&
                                                        /\S/.test(all[at + m.length] || ' ') ? hole : ' ')
                   .replace(/ +/g, ' ').trim();
        if (!line || line.length > cap) continue;
        if (n + line.length > cap) break;
        out.push(line);
        n += line.length + 1;
    }
    return out.join('\n');
};
const textOf = (e, cap) => hiddenUp(e) ? '' : wholeLines(readText(e).flatShown, cap);

const {nodes, starts, ends, shownStarts, shownEnds, seen, flatLower, flatShown} = readText(body);
const slice = (a, b) => flatShown.slice(shownStarts[a], shownEnds[b]);
// The nodes of `e` around node k: [first, last], up to `cap` characters shown when given.
const around = (e, k, cap) => {
    let a = k, b = k;
    while (a > 0 && e.contains(nodes[a - 1]) && (!cap || shownEnds[b] - shownStarts[a - 1] <= cap)) --a;
    while (b + 1 < nodes.length && e.contains(nodes[b + 1]) && (!cap || shownEnds[b + 1] - shownStarts[a] <= cap)) ++b;
    const whole = (a === 0 || !e.contains(nodes[a - 1])) && (b + 1 === nodes.length || !e.contains(nodes[b + 1])) &&
                  (!cap || shownEnds[b] - shownStarts[a] <= cap);
    return {a, b, whole};
};
const priceLike = /[$\u20ac\u00a3]|\b(USD|EUR|GBP)\b/;
const rowOf = k => {
    const e = nodes[k].parentElement;
    const tr = e.closest('tr');
    if (tr) return {kind: 'tr', el: tr};
    const li = e.closest('li');
    if (li) return {kind: 'li', el: li};
    let nearest = null;
    for (let b = blockOf(e); b && b !== root; b = b.parentElement) {
        if (isInline(box(b).display)) continue;
        const r = around(b, k, cardChars);
        if (!r.whole) break;  // more than a card holds
        if (!nearest) nearest = b;
        if (priceLike.test(slice(r.a, r.b)) && /\d/.test(slice(r.a, r.b))) return {kind: 'card', el: b};
    }
    return nearest ? {kind: 'card', el: nearest} : null;
};

// Every match counts; a row is taken only for one that is shown whole.
const found = [];
const taken = new Set();
let match = 0;
for (let at = flatLower.indexOf(needle), k = 0; at !== -1; at = flatLower.indexOf(needle, at + needle.length), ++match) {
    while (k + 1 < nodes.length && ends[k] <= at) ++k;
    let whole = true;
    for (let j = k; j < nodes.length && starts[j] < at + needle.length && whole; ++j) whole = seen[j];
    if (!whole) continue;
    const row = rowOf(k);
    if (!row || taken.has(row.el)) continue;
    taken.add(row.el);
    found.push({row, k, first: match});
}

// The headings of a table: the `th`s of its heading row, by the columns they span.
const headings = new Map();
const headingsOf = table => {
    if (headings.has(table)) return headings.get(table);
    let head = table.tHead && table.tHead.rows.length ? table.tHead.rows[table.tHead.rows.length - 1] : null;
    for (let i = 0; !head && i < table.rows.length && i < 20; ++i) {
        const cells = [...table.rows[i].cells].filter(c => style(c).display !== 'none');
        if (cells.length && cells.every(c => c.localName === 'th')) head = table.rows[i];
    }
    const spans = [];
    if (head) {
        let col = 0;
        for (const c of head.cells) {
            if (style(c).display === 'none') continue;
            const span = Math.min(Math.max(c.colSpan | 0, 1), 1000);
            spans.push({from: col, to: col + span, text: textOf(c, headingChars), el: c});
            col += span;
        }
    }
    const known = {head, spans};
    headings.set(table, known);
    return known;
};

const utf8Bytes = s => {
    let n = 0;
    for (let i = 0; i < s.length; ++i) {
        const c = s.charCodeAt(i);
        n += c < 0x80 ? 1 : c < 0x800 ? 2 : c >= 0xd800 && c <= 0xdfff ? 2 : 3;
    }
    return n;
};
const build = ({row, k, first}) => {
    const r = around(row.el, k, 0);
    const out = {kind: row.kind, text: wholeLines(slice(r.a, r.b), row.kind === 'card' ? cardChars : textChars),
                 first, cells: []};
    if (row.kind !== 'tr') return out;
    const table = row.el.closest('table');
    const known = table ? headingsOf(table) : {head: null, spans: []};
    let col = 0;
    for (const c of row.el.cells) {
        if (style(c).display === 'none') continue;
        if (out.cells.length === cellsLimit) break;
        let a = -1, b = -1;
        for (let i = r.a; i <= r.b; ++i) if (c.contains(nodes[i])) { if (a < 0) a = i; b = i; }
        const heading = known.head === row.el ? null : known.spans.find(h => h.from <= col && col < h.to);
        out.cells.push({text: a < 0 ? '' : wholeLines(slice(a, b), textChars), heading: heading ? heading.text : ''});
        col += Math.min(Math.max(c.colSpan | 0, 1), 1000);
    }
    return out;
};

const rows = [];
let bytes = 32;
for (const f of found) {
    if (rows.length === rowsLimit) break;
    const row = build(f);
    const n = utf8Bytes(JSON.stringify(row)) + 1;
    if (bytes + n > replyBytes) break;
    rows.push(row);
    bytes += n;
}
return JSON.stringify({rows, more: found.length - rows.length, matches: match});
)js";

// A world of its own: the page's scripts share none of its globals.
constexpr const char* rows_world = "orvanta-rows";

// One read, owned by the engine's answer, which comes even after a cut-off.
struct RowsCall {
    // Called at most once: by out_of_patience when the time runs out, or by rows_answered when the
    // engine answers first. After a cut-off neither calls it.
    std::function<void(RowsRead)> done;
    // A reference of this call's own to the cancellable all reads of one PageRowReads share. It
    // keeps the cancelled flag readable after that object has gone. RowsCall has no destructor to
    // give it back, so rows_answered does that by hand.
    GCancellable* cancellable = nullptr;
    // Compared with the view's address when the read fails, to tell a page that went away from a
    // script that failed on a page still there.
    std::string uri;        // the page's when the read began
    // 0 when no timeout is pending. out_of_patience clears it when it runs and rows_answered
    // removes one still waiting, so a nonzero id is always a live source.
    guint patience = 0;     // the timeout that gives up on the answer
    // Set only by out_of_patience, so that an answer coming later is dropped. rows_answered need
    // not set it, as it frees the call on its way out.
    bool answered = false;  // done has been called
};

// Gives the caller its answer when the engine is slow, for example when the page's own script
// keeps the web process busy. It does not free the call, because the engine still holds the
// pointer and will hand it to rows_answered. Nor does it cancel the script: the cancellable is
// shared, so that would cut off the pane's other reads as well.
gboolean out_of_patience(gpointer data) {
    auto* call = static_cast<RowsCall*>(data);
    // The source ends when this function returns. With its id left in place, rows_answered would
    // later ask GLib to remove a source that no longer exists.
    call->patience = 0;
    // The destructor of PageRowReads cancels but leaves the timeouts pending, so this one can
    // still fire between the cut-off and the engine's answer. What `done` refers to may be gone by
    // then, so it is not called.
    if (!g_cancellable_is_cancelled(call->cancellable)) {
        // Set before `done` runs, so the call is already marked as answered whatever the caller
        // does in there.
        call->answered = true;
        // The caller gets the same failure as for a script that went wrong; it cannot tell a
        // timeout from that.
        call->done(RowsFailure::script);
    }
    // One shot: each read has one timeout, and it never repeats.
    return G_SOURCE_REMOVE;
}

// The view's address as a copy of our own, because the engine's string belongs to the view and
// does not outlast a navigation. A view without an address gives an empty string, so two such
// moments compare as equal.
std::string uri_of(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

// The engine's answer to one read, be it a reply, an error or a cancellation. It first stops the
// timeout and collects the result, then sorts it into rows or a kind of failure, lets go of what
// it holds, and calls `done` last. It runs for a read that was cut off or has timed out too, since
// this is the only place where the call is freed.
void rows_answered(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes back the ownership that PageRowReads::read released to the engine, so the call is
    // freed on return whichever way the read ended.
    std::unique_ptr<RowsCall> call(static_cast<RowsCall*>(data));
    // The timeout holds a bare pointer to the call, so it has to go before the call does. The id
    // is 0 when out_of_patience has already run, and then there is nothing to remove.
    if (call->patience) g_source_remove(call->patience);
    auto* view = WEBKIT_WEB_VIEW(source);
    GError* error = nullptr;
    // Has to be called for each answer, even one nobody waits for, as it hands over the value or
    // the error, which are then ours to free. A script that throws and a cancelled call both come
    // back as a null value with the error set.
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error);
    // Read before the reference is given back: when the pane has gone, this call may hold the last
    // one, and the flag would go with it.
    const bool cancelled = g_cancellable_is_cancelled(call->cancellable);
    g_object_unref(call->cancellable);
    // What stays when no branch below applies: an error while the same page is still there, or a
    // value that is not a string.
    RowsRead read = RowsFailure::script;
    // The script ends each of its ways out with JSON.stringify, so a proper reply is one string
    // and not an object.
    if (value && jsc_value_is_string(value)) {
        // Taken as JSON, as the page's text is: a C string would end at a NUL
        // or a lone surrogate, had the script's JSON.stringify left one
        // unescaped. A NUL or lone surrogate of a row's text comes escaped
        // in the reply, which parse_page_rows reads as U+FFFD.
        gchar* json = jsc_value_to_json(value, 0);
        // The reply is wrapped in JSON twice here. A script's {"rows":[],"more":0,"matches":0}
        // comes out of jsc_value_to_json as "{\"rows\":[],\"more\":0,\"matches\":0}", quotes and
        // backslashes included. This step takes off the outer layer and gives the script's own
        // text back, which parse_page_rows then reads.
        const std::optional<std::string> reply = text_of_json_string(json ? json : "");
        g_free(json);
        // An outer string that cannot be decoded counts as refused, a different failure from a
        // script that did not run. Otherwise parse_page_rows decides what the read gives, rows or
        // a failure.
        read = reply ? parse_page_rows(*reply) : RowsFailure::refused;
    } else if (error && (webkit_web_view_is_loading(view) || uri_of(view) != call->uri)) {
        // Two signs are needed. A changed address shows that another page has taken over: begun on
        // page A, failed with the view at page B. A reload keeps the address, and only the loading
        // state gives it away. With neither sign the failure remains the script's.
        read = RowsFailure::no_page;  // the page went while it was read
    }
    // The reply was copied out above and the error has been judged, so both can go before the
    // caller's code runs.
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
    // Silent in two cases: after a cut-off, when the caller may no longer exist, and after a
    // timeout, when it has had its one answer. The call to `done` comes last, and nothing of the
    // view or the pane is touched after it, so the caller may start another read from inside it.
    if (!cancelled && !call->answered) call->done(std::move(read));
}

}  // namespace

// One cancellable serves all reads of this object, so a single cancel ends them together. The
// patience is likewise the same for each read and counts from that read's own start.
PageRowReads::PageRowReads(std::chrono::milliseconds patience) : reads_(g_cancellable_new()), patience_(patience) {}

// Cuts off the reads under way without waiting for them. Their answers still arrive later and free
// their calls, but no `done` is called from here on.
PageRowReads::~PageRowReads() {
    // Comes before the unref, as the flag is what out_of_patience and rows_answered look at to
    // keep silent.
    g_cancellable_cancel(reads_);
    // Gives back this object's reference only. Each pending read has its own, so the cancellable
    // lives until the last of them is answered.
    g_object_unref(reads_);
}

// Starts one read and returns at once; `done` comes later from the main loop. Several reads may be
// under way together, each with its own RowsCall and timeout, and a new one does not cut off an
// older one. The text is copied before this returns, so the caller's buffer need not outlive the
// call. A text that is empty or only spaces makes the whole trip too: the script answers it with
// no rows and no matches.
void PageRowReads::read(WebKitWebView* view, std::string_view text, std::function<void(RowsRead rows)> done) {
    GVariantDict arguments;
    // The text travels as an argument and is not pasted into the script's source, so quotes or
    // backslashes in it need no escaping and cannot change the code that runs.
    g_variant_dict_init(&arguments, nullptr);
    // The text is ours, but a watch may have read it from a file: only valid UTF-8 reaches the engine.
    gchar* valid = g_utf8_make_valid(std::string(text).c_str(), -1);
    // The key has to be the name the script uses, as the engine makes each entry a parameter of
    // the function: this one is the `text` in `String(text)`. The type "s" demands valid UTF-8,
    // hence the repair above, which puts U+FFFD in place of bytes that are not. That repair reads
    // up to the first NUL, so anything after a NUL in the text is not searched for.
    g_variant_dict_insert(&arguments, "text", "s", valid);
    // The dictionary has made its own copy of the string, so ours can go already.
    g_free(valid);
    // Held by a unique_ptr only until the engine takes it over at the end of this function.
    auto call = std::make_unique<RowsCall>();
    call->done = std::move(done);
    // The reference that rows_answered gives back. Without it the cancellable could be freed with
    // the pane while the timeout and the answer still have to ask it.
    call->cancellable = G_CANCELLABLE(g_object_ref(reads_));
    // Taken before the script starts, so that a navigation at any moment of the read shows as a
    // difference.
    call->uri = uri_of(view);
    // The timeout gets the bare pointer and does not own the call; that holds because
    // rows_answered removes it before freeing the call. The patience goes to GLib as an unsigned
    // count of milliseconds, so it must not be negative: a minus would turn into a wait of weeks.
    call->patience = g_timeout_add(static_cast<guint>(patience_.count()), out_of_patience, call.get());
    // The script runs as the body of an async function, and what it returns is the value
    // rows_answered receives. The -1 says that the source ends at its NUL. With release() the call
    // belongs to the engine's answer, so nothing here may use it afterwards.
    webkit_web_view_call_async_javascript_function(view, rows_script, -1, g_variant_dict_end(&arguments), rows_world,
                                                   nullptr, reads_, rows_answered, call.release());
}

// Goes straight to the engine and not through the pane's rules, so unlike the commands it neither
// closes a dialog of the page nor ends a web process that does not answer. With such a process the
// caller hears from the timeout instead. As row_reads_ is a member, destroying the pane cuts off
// its reads, and their `done` is then never called.
void WebKitPane::read_rows(std::string_view text, std::function<void(RowsRead rows)> done) {
    row_reads_.read(view_, text, std::move(done));
}

}  // namespace orvanta
