// The page side of the price board: which rows of the page shown hold a text.
#include "webkit/webkit_rows.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "webkit/webkit_pane.hpp"

namespace orvanta {

namespace {

// Run as an async function with the argument `text`. It walks the text the
// page shows (elements that hide what they hold are skipped whole; text
// whose own boxes are empty or off the page is not read), one line for each
// block and each `br`, finds the text in it as find does, ignoring case, and
// takes for each match its row: the nearest `tr`, else `li`, else the
// nearest block of at most 300 characters that holds something like a
// price, else the nearest block of at most 300 characters. A row is taken
// once, at its first match. Texts are cut by whole lines only, so that no
// number is ever cut into another, and the reply stays under 64 KB.
constexpr const char* rows_script = R"js(
const rowsLimit = 50, replyBytes = 60000, textChars = 1000, headingChars = 200, cardChars = 300, cellsLimit = 64;
const nodesLimit = 400000;
const lower = s => {
    const l = s.toLowerCase();
    if (l.length === s.length) return l;
    let out = '';  // keep every offset: only the letters whose lower case is as long
    for (const ch of s) { const c = ch.toLowerCase(); out += c.length === ch.length ? c : ch; }
    return out;
};
const needle = lower(String(text).replace(/\s+/g, ' ').trim());
const none = JSON.stringify({rows: [], more: 0, matches: 0});
const body = document.body;
if (!needle || !body) return none;

const styles = new Map();
const style = e => { let s = styles.get(e); if (!s) { s = getComputedStyle(e); styles.set(e, s); } return s; };
const zeroRect = /rect\(\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px\s*\)/;
// An element that shows nothing of what it holds.
const hides = e => {
    const tag = e.localName;
    if (tag === 'select' || tag === 'textarea' || tag === 'iframe' || tag === 'template') return true;
    const s = style(e);
    if (s.display === 'none' || s.contentVisibility === 'hidden' || parseFloat(s.opacity) === 0) return true;
    if (s.position === 'absolute' || s.position === 'fixed') {
        const m = zeroRect.exec(s.clip || '');
        if (m && (+m[3] <= +m[1] || +m[2] <= +m[4])) return true;
    }
    if (/^inset\(\s*(5\d|[6-9]\d|100)(\.\d+)?%/.test(s.clipPath || '')) return true;
    const clipsX = s.overflowX !== 'visible', clipsY = s.overflowY !== 'visible';
    if (clipsX || clipsY) {
        const r = e.getBoundingClientRect();
        if ((clipsX && r.width < 2) || (clipsY && r.height < 2)) return true;
    }
    return false;
};
const hiddenUp = e => { for (; e && e !== document.documentElement; e = e.parentElement) if (hides(e)) return true; return false; };
const isInline = d => d === 'inline' || d === 'contents' || d.startsWith('ruby');
const blocks = new Map();
const blockOf = e => {
    const seen = [];
    let b = document.documentElement;
    for (let x = e; x && x !== document.documentElement; x = x.parentElement) {
        const known = blocks.get(x);
        if (known) { b = known; break; }
        seen.push(x);
        if (!isInline(style(x).display)) { b = x; break; }
    }
    for (const x of seen) blocks.set(x, b);
    return b;
};
const range = document.createRange();
const sx = window.scrollX, sy = window.scrollY;
const shown = t => {
    const p = t.parentElement;
    if (!p || style(p).visibility !== 'visible') return false;
    range.selectNodeContents(t);
    for (const r of range.getClientRects())
        if (r.width >= 1 && r.height >= 1 && r.right + sx > 0 && r.bottom + sy > 0) return true;
    return false;
};

// The text `root` shows: calls line() where a block or `br` begins a new
// line, and piece(node, text) for each text shown.
const walk = (root, line, piece) => {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
        acceptNode: n => n.nodeType === 1 ? (hides(n) ? NodeFilter.FILTER_REJECT
                                                      : n.localName === 'br' ? NodeFilter.FILTER_ACCEPT
                                                                             : NodeFilter.FILTER_SKIP)
                                          : NodeFilter.FILTER_ACCEPT,
    });
    let lastBlock = null, breakNext = false, spaceNext = false, count = 0;
    for (let n = walker.nextNode(); n && count < nodesLimit; n = walker.nextNode(), ++count) {
        if (n.nodeType === 1) { breakNext = true; continue; }
        const raw = n.data;
        if (!/\S/.test(raw)) { spaceNext = true; continue; }
        if (!shown(n)) continue;
        let s = raw.replace(/\s+/g, ' ');
        const block = blockOf(n.parentElement);
        if (lastBlock !== null && (block !== lastBlock || breakNext)) {
            line();
            s = s.trimStart();
        } else if (lastBlock === null) {
            s = s.trimStart();
        } else if (spaceNext && !s.startsWith(' ')) {
            s = ' ' + s;
        }
        if (!s) continue;
        piece(n, s);
        lastBlock = block;
        breakNext = spaceNext = false;
    }
};
const textOf = (root, cap) => {
    if (hiddenUp(root)) return '';
    const parts = [];
    walk(root, () => parts.push('\n'), (n, s) => parts.push(s));
    return wholeLines(parts.join(''), cap);
};
// At most `cap` characters, in whole lines; a line longer than that goes.
const wholeLines = (s, cap) => {
    const out = [];
    let n = 0;
    for (let line of s.split('\n')) {
        line = line.trim();
        if (!line || line.length > cap) continue;
        if (n + line.length > cap) break;
        out.push(line);
        n += line.length + 1;
    }
    return out.join('\n');
};

// The page's text, with where each node's piece of it starts and ends.
const nodes = [], starts = [], ends = [], parts = [], lowers = [];
let length = 0;
walk(body, () => { parts.push('\n'); lowers.push('\n'); length += 1; }, (n, s) => {
    nodes.push(n);
    starts.push(length);
    parts.push(s);
    lowers.push(lower(s));
    length += s.length;
    ends.push(length);
});
const flat = parts.join(''), flatLower = lowers.join('');
const slice = (a, b) => flat.slice(starts[a], ends[b]);
// The nodes of `e` around node k: [first, last], up to `cap` characters when given.
const around = (e, k, cap) => {
    let a = k, b = k;
    while (a > 0 && e.contains(nodes[a - 1]) && (!cap || ends[b] - starts[a - 1] <= cap)) --a;
    while (b + 1 < nodes.length && e.contains(nodes[b + 1]) && (!cap || ends[b + 1] - starts[a] <= cap)) ++b;
    const whole = (a === 0 || !e.contains(nodes[a - 1])) && (b + 1 === nodes.length || !e.contains(nodes[b + 1])) &&
                  (!cap || ends[b] - starts[a] <= cap);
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
    for (let b = blockOf(e); b && b !== document.documentElement; b = b.parentElement) {
        if (isInline(style(b).display)) continue;
        const r = around(b, k, cardChars);
        if (!r.whole) break;  // more than a card holds
        if (!nearest) nearest = b;
        if (priceLike.test(slice(r.a, r.b)) && /\d/.test(slice(r.a, r.b))) return {kind: 'card', el: b};
    }
    return nearest ? {kind: 'card', el: nearest} : null;
};

const found = [];
const taken = new Set();
let match = 0;
for (let at = flatLower.indexOf(needle), k = 0; at !== -1; at = flatLower.indexOf(needle, at + needle.length), ++match) {
    while (k + 1 < nodes.length && starts[k + 1] <= at) ++k;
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
    std::function<void(RowsRead)> done;
    GCancellable* cancellable = nullptr;
    std::string uri;        // the page's when the read began
    guint patience = 0;     // the timeout that gives up on the answer
    bool answered = false;  // done has been called
};

gboolean out_of_patience(gpointer data) {
    auto* call = static_cast<RowsCall*>(data);
    call->patience = 0;
    if (!g_cancellable_is_cancelled(call->cancellable)) {
        call->answered = true;
        call->done(RowsFailure::script);
    }
    return G_SOURCE_REMOVE;
}

std::string uri_of(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

void rows_answered(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RowsCall> call(static_cast<RowsCall*>(data));
    if (call->patience) g_source_remove(call->patience);
    auto* view = WEBKIT_WEB_VIEW(source);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error);
    const bool cancelled = g_cancellable_is_cancelled(call->cancellable);
    g_object_unref(call->cancellable);
    RowsRead read = RowsFailure::script;
    if (value && jsc_value_is_string(value)) {
        // JSON.stringify escapes every NUL, so the C string is the whole reply.
        gchar* reply = jsc_value_to_string(value);
        read = parse_page_rows(reply ? reply : "");
        g_free(reply);
    } else if (error && (webkit_web_view_is_loading(view) || uri_of(view) != call->uri)) {
        read = RowsFailure::no_page;  // the page went while it was read
    }
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
    if (!cancelled && !call->answered) call->done(std::move(read));
}

}  // namespace

PageRowReads::PageRowReads(std::chrono::milliseconds patience) : reads_(g_cancellable_new()), patience_(patience) {}

PageRowReads::~PageRowReads() {
    g_cancellable_cancel(reads_);
    g_object_unref(reads_);
}

void PageRowReads::read(WebKitWebView* view, std::string_view text, std::function<void(RowsRead rows)> done) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    // The text is ours, but a watch may have read it from a file: only valid UTF-8 reaches the engine.
    gchar* valid = g_utf8_make_valid(std::string(text).c_str(), -1);
    g_variant_dict_insert(&arguments, "text", "s", valid);
    g_free(valid);
    auto call = std::make_unique<RowsCall>();
    call->done = std::move(done);
    call->cancellable = G_CANCELLABLE(g_object_ref(reads_));
    call->uri = uri_of(view);
    call->patience = g_timeout_add(static_cast<guint>(patience_.count()), out_of_patience, call.get());
    webkit_web_view_call_async_javascript_function(view, rows_script, -1, g_variant_dict_end(&arguments), rows_world,
                                                   nullptr, reads_, rows_answered, call.release());
}

void WebKitPane::read_rows(std::string_view text, std::function<void(RowsRead rows)> done) {
    row_reads_.read(view_, text, std::move(done));
}

}  // namespace orvanta
