// levelcheck's report page: the HTML, its inlined pictures, the curve in SVG and the stepper.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/levelcheck/level_inputs.hpp"
#include "tools/levelcheck/report.hpp"

namespace levelcheck {
namespace {

// One pass over the bytes, so the ampersand of an entity just written is not escaped again; text
// that is already escaped would be. Both quote marks are covered, so the result also fits in an
// attribute. UTF-8 bytes pass through unchanged.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Each three bytes become four digits of six bits, and a short tail is padded with '=': "Man"
// gives TWFu, "Ma" gives TWE= and "M" gives TQ==. Empty input gives empty text.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The test adds to i instead of subtracting from size(), which is unsigned and would wrap
    // round for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // char may be signed: without the casts a byte above 127 would be sign-extended and spoil
        // the bits of its neighbours.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kDigits[(v >> s) & 63];
    }
    // One or two bytes are left here. The missing ones count as zero bits, and the third digit is
    // written only if there was a second byte to fill it.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Boxes {0,1} and {} give [[0,1],[]]: an empty box keeps its place, because moves name boxes by
// index. The text holds only numbers, commas and brackets, so it needs no Escape inside a quoted
// attribute.
std::string Json(const Board& board) {
    std::string s = "[";
    for (std::size_t b = 0; b < board.size(); ++b) {
        s += b ? ",[" : "[";
        for (std::size_t k = 0; k < board[b].size(); ++k)
            s += (k ? "," : "") + std::to_string(board[b][k]);
        s += "]";
    }
    return s + "]";
}

// Each move is a pair, from then to, and the script reads it by position: [[0,2]] lifts from box 0
// and drops on box 2.
std::string Json(const std::vector<game::SolveMove>& moves) {
    std::string s = "[";
    for (std::size_t i = 0; i < moves.size(); ++i)
        s += (i ? ",[" : "[") + std::to_string(moves[i].from) + "," + std::to_string(moves[i].to) + "]";
    return s + "]";
}

std::string Fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The pictures as style variables, each file once; a piece of colour c is its body with the
// eyes and the mouth drawn over it, as the game layers them.
std::string ArtStyle(const Art& art) {
    // Base64 has no quote mark among its digits, so the picture can stand inside the quoted url
    // whatever the SVG contains.
    auto url = [](std::string_view svg) {
        return "url(\"data:image/svg+xml;base64," + Base64(svg) + "\")";
    };
    std::string css = ":root{--box:" + url(art.box) + ";--eyes:" + url(art.eyes) +
                      ";--mouth:" + url(art.mouth);
    // The index in bodies is the colour id; it names both the variable and the class below, which
    // the script gives to each piece as "m c" and the id.
    for (std::size_t c = 0; c < art.bodies.size(); ++c)
        css += ";--c" + std::to_string(c) + ":" + url(art.bodies[c]);
    css += "}\n";
    // CSS paints the first image listed on top, so the body has to come last or it would hide the
    // face.
    for (std::size_t c = 0; c < art.bodies.size(); ++c)
        css += ".m.c" + std::to_string(c) + "{background-image:var(--eyes),var(--mouth),var(--c" +
               std::to_string(c) + ")}\n";
    return css;
}

// The piece's height and the script's slotTop share one scale, a box 700 high with slots 160
// apart: 160/700 is 22.86%. The bottom slot starts at 530/700, or 75.71%, and the next at 370/700,
// or 52.86%. Change one and the other must follow, or the pieces overlap or drift apart.
const char* const kStyle = R"CSS(
body{font:15px/1.4 system-ui,sans-serif;margin:0 auto;padding:12px;max-width:1180px;color:#2b2233;background:#f6f1fb}
h1{font-size:24px;margin:0 0 4px}h2{font-size:19px;margin:28px 0 8px}
.note{color:#5b5066;margin:4px 0 10px}
table{border-collapse:collapse;background:#fff}td,th{border:1px solid #ddd3e6;padding:4px 8px;text-align:left;vertical-align:top}
th{background:#efe6f7}
.faults .error td:first-child{color:#b3261e;font-weight:600}.faults .warning td:first-child{color:#8a5a00;font-weight:600}
.clean{color:#1e6b34;font-weight:600}
.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(260px,1fr));gap:12px}
.grid.wide{grid-template-columns:repeat(auto-fill,minmax(min(100%,560px),1fr))}
.card{background:#fff;border:1px solid #ddd3e6;border-radius:10px;padding:8px 10px}
.card h3{margin:0 0 4px;font-size:16px}.card .facts{color:#5b5066;font-size:13px}
.board{background:linear-gradient(#dff1ff,#c7e3f7);border-radius:8px;padding:6px 4px;margin:6px 0}
.row{display:flex;justify-content:space-evenly}
.box{position:relative;width:32px;height:124px;background:var(--box) center/100% 100% no-repeat;margin:2px 0;border-radius:6px}
.box.from{box-shadow:0 0 0 3px #f0a202}.box.to{box-shadow:0 0 0 3px #2b9348}
.m{position:absolute;left:5.56%;width:88.89%;height:22.86%;background-size:100% 100%;background-repeat:no-repeat}
.board.small{padding:4px 2px;margin:2px 0}.small .box{width:14px;height:54px;margin:1px 0}
.steps{display:flex;align-items:center;gap:6px;font-size:13px}
.steps button{font-size:14px;min-width:30px}
.status{margin-left:auto;font-weight:600}.card.won .status{color:#1e6b34}
.samples{display:flex;gap:8px;flex-wrap:wrap}.samples figure{margin:0;width:170px}.samples figcaption{font-size:12px;color:#5b5066}
svg text{font:12px system-ui,sans-serif;fill:#2b2233}
.plot{overflow-x:auto}.plot svg{min-width:640px;display:block}
)CSS";

// Steps a fixed level's solution: each press applies one move (lift the top piece of one box,
// drop it on another) to the board the page shows. Nothing is checked here: the moves are the
// solver's, and whether the last board is won the page is told.
const char* const kScript = R"JS(
(() => {
  const slotTop = (k) => ((530 - 160 * k) / 700 * 100) + '%';
  const draw = (el, boxes, move) => {
    el.textContent = '';
    const n = boxes.length;
    const firstRow = n >= 7 ? Math.floor((n - 1) / 2) + 1 : n;
    [[0, firstRow], [firstRow, n]].forEach(([a, b]) => {
      if (a >= b) return;
      const row = document.createElement('div');
      row.className = 'row';
      for (let i = a; i < b; i++) {
        const box = document.createElement('div');
        box.className = 'box' + (move && move[0] === i ? ' from' : '') + (move && move[1] === i ? ' to' : '');
        box.title = 'box ' + i;
        boxes[i].forEach((c, k) => {
          const m = document.createElement('div');
          m.className = 'm c' + c;
          m.style.top = slotTop(k);
          box.appendChild(m);
        });
        row.appendChild(box);
      }
      el.appendChild(row);
    });
  };
  document.querySelectorAll('.board').forEach((el) => draw(el, JSON.parse(el.dataset.boxes)));
  document.querySelectorAll('.card[data-moves]').forEach((card) => {
    const start = JSON.parse(card.querySelector('.board').dataset.boxes);
    const moves = JSON.parse(card.dataset.moves);
    const endsWon = card.dataset.endsWon === 'true';
    const board = card.querySelector('.board');
    const count = card.querySelector('.count');
    const status = card.querySelector('.status');
    let step = 0;
    const show = () => {
      const boxes = start.map((b) => b.slice());
      for (let s = 0; s < step; s++) boxes[moves[s][1]].push(boxes[moves[s][0]].pop());
      draw(board, boxes, step > 0 ? moves[step - 1] : null);
      count.textContent = 'move ' + step + ' of ' + moves.length;
      const won = step === moves.length && endsWon;
      card.classList.toggle('won', won);
      status.textContent = won ? 'won' : '';
      card.querySelector('[data-step="back"]').disabled = step === 0;
      card.querySelector('[data-step="first"]').disabled = step === 0;
      card.querySelector('[data-step="next"]').disabled = step === moves.length;
      card.querySelector('[data-step="last"]').disabled = step === moves.length;
    };
    card.querySelectorAll('button').forEach((b) => b.addEventListener('click', () => {
      const to = { first: 0, back: step - 1, next: step + 1, last: moves.length }[b.dataset.step];
      step = Math.max(0, Math.min(moves.length, to));
      show();
    }));
    show();
  });
})();
)JS";

std::string FaultsSection(const ReportData& data) {
    std::ostringstream o;
    o << "<section id=\"faults\"><h2>Errors and warnings</h2>\n";
    // Warnings count here too: a table that has only warnings still gets the list, and the levels
    // after it.
    if (data.faults.empty()) {
        o << "<p class=\"clean\">No error and no warning: both tables start the game as they "
             "are.</p>\n";
    } else {
        o << "<p class=\"note\">An error stops the game from starting; a warning is a table the "
             "game plays, perhaps not as meant. Rows and columns count as a spreadsheet shows "
             "them: row 1 is the header.</p>\n"
          << "<table class=\"faults\"><tr><th>kind</th><th>file</th><th>row</th><th>column</th>"
             "<th>what</th></tr>\n";
        for (const auto& f : data.faults) {
            const bool w = f.IsWarning();
            // Row and column count from 1, so zero or less means that the fault has no such place
            // and a dash is shown.
            auto place = [](int n) { return n > 0 ? std::to_string(n) : std::string("–"); };
            o << "<tr class=\"" << (w ? "warning" : "error") << "\"><td>"
              << (w ? "warning" : "error") << "</td><td>" << Escape(f.file) << "</td><td>"
              << place(f.row) << "</td><td>" << place(f.column) << "</td><td>" << Escape(f.rule)
              << "</td></tr>\n";
        }
        o << "</table>\n";
    }
    // This line stands in for the curve and the level sections, which ReportPage leaves out in the
    // same case.
    if (data.hasErrors)
        o << "<p>The levels are solved, dealt and drawn once the errors are mended.</p>\n";
    o << "</section>\n";
    return o.str();
}

// The curve: par on the left axis, the solver's states (log scale) on the right.
std::string CurveSection(const ReportData& data) {
    // These are units of the viewBox, not pixels, as the picture scales to the page's width. The
    // margins leave a plot 888 wide and 276 high, from x 48 and y 24.
    const double W = 1000, H = 340, left = 48, right = 64, top = 24, bottom = 40;
    const double plotW = W - left - right, plotH = H - top - bottom;
    // Starting both maxima at 10 keeps the scales usable when no level has a par, as a par of -1
    // or a state count of 0 never raises them.
    int lastLevel = 0, maxPar = 10;
    std::size_t maxStates = 10;
    for (const auto& p : data.curve) {
        lastLevel = std::max(lastLevel, p.level);
        maxPar = std::max(maxPar, p.parHigh);
        maxStates = std::max(maxStates, p.states);
    }
    // Rounds up to a whole ten so that the top grid line falls on the edge of the plot: 37 gives
    // 40, and 40 stays 40.
    maxPar = (maxPar + 9) / 10 * 10;
    // The axis covers whole powers of ten: 1500 states have a logarithm of about 3.18, so it runs
    // over 4 decades, up to 1e4.
    const int decades = std::max(1, static_cast<int>(std::ceil(std::log10(static_cast<double>(maxStates)))));
    // With 60 as the last level, level 30 falls at 48 + 888 / 2 = 492. The floor of 1 avoids a
    // division by zero when level 0 is the last.
    auto x = [&](int level) { return left + plotW * level / std::max(1, lastLevel); };
    // SVG counts y downwards, hence the 1 minus: on a scale to 40, par 0 lies at 300, par 20 at
    // 162 and par 40 at 24.
    auto yPar = [&](double par) { return top + plotH * (1 - par / maxPar); };
    auto yStates = [&](std::size_t states) {
        // Zero has no logarithm, so a count of 0 is drawn as 1, on the bottom edge.
        const double l = std::log10(std::max<double>(1, static_cast<double>(states)));
        return top + plotH * (1 - l / decades);
    };
    std::ostringstream o;
    o << "<section id=\"curve-section\"><h2>Difficulty curve, levels 0 to " << lastLevel << "</h2>\n"
      << "<p class=\"note\"><b>Par</b> (purple, left axis) is the least number of moves that "
         "wins the board as dealt; for a dealt level the dot is the median of its deals and the "
         "bar their spread. <b>Solver states</b> (orange, dashed, right axis, log scale) is how "
         "many positions the optimal solver had to expand to prove that par: it grows with the "
         "number of plausible lines a player has to weigh, so it tells a long but plain level "
         "from a tangled one with the same par.</p>\n"
      << "<div class=\"plot\"><svg id=\"curve\" viewBox=\"0 0 " << W << " " << H << "\" width=\"100%\" role=\"img\" "
         "aria-label=\"par and solver states by level\">\n"
      << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotW << "\" height=\""
      << plotH << "\" fill=\"#fff\" stroke=\"#ddd3e6\"/>\n";
    // Where the three sources of levels meet.
    for (const auto& [from, label] : {std::pair{0, "fixed"}, std::pair{30, "dealt from counts"},
                                      std::pair{50, "dealt by rule"}}) {
        // A source of levels that the curve does not reach gets neither line nor label. Past this
        // test a from above 0 also means that lastLevel is above 0, which the division below
        // relies on.
        if (from > lastLevel) continue;
        // The line stands half a level to the left, between the last level of one source and the
        // first of the next: with 60 levels a step is 14.8, so the line for 30 is at 484.6.
        if (from > 0)
            o << "<line x1=\"" << x(from) - 0.5 * plotW / lastLevel << "\" x2=\"" << x(from) - 0.5 * plotW / lastLevel
              << "\" y1=\"" << top << "\" y2=\"" << top + plotH << "\" stroke=\"#b9a9c9\" stroke-dasharray=\"2 3\"/>\n";
        o << "<text x=\"" << x(from) + 4 << "\" y=\"" << top + 14 << "\">" << label << "</text>\n";
    }
    for (int p = 0; p <= maxPar; p += 10)
        o << "<text x=\"" << left - 6 << "\" y=\"" << yPar(p) + 4 << "\" text-anchor=\"end\">" << p
          << "</text><line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << yPar(p)
          << "\" y2=\"" << yPar(p) << "\" stroke=\"#f0eaf5\"/>\n";
    // Powers of ten lie at even distances on this scale; with 4 decades the labels are 276 / 4 =
    // 69 units apart.
    for (int d = 0; d <= decades; ++d)
        o << "<text x=\"" << left + plotW + 6 << "\" y=\"" << yStates(static_cast<std::size_t>(std::pow(10, d))) + 4
          << "\">1e" << d << "</text>\n";
    for (int l = 0; l <= lastLevel; l += 5)
        o << "<text x=\"" << x(l) << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\">" << l << "</text>\n";
    o << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 6 << "\" text-anchor=\"middle\">level</text>\n"
      << "<text x=\"14\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(-90 14 " << top + plotH / 2
      << ")\" text-anchor=\"middle\">par (moves)</text>\n"
      << "<text x=\"" << W - 10 << "\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(90 " << W - 10 << " "
      << top + plotH / 2 << ")\" text-anchor=\"middle\">solver states</text>\n";

    std::string parLine, statesLine;
    for (const auto& p : data.curve) {
        // A level without a par is left out of both lines, even though its states are known. The
        // line then runs straight from the level before it to the one after.
        if (p.par < 0) continue;
        parLine += Fixed(x(p.level), 1) + "," + Fixed(yPar(p.par), 1) + " ";
        statesLine += Fixed(x(p.level), 1) + "," + Fixed(yStates(p.states), 1) + " ";
    }
    o << "<polyline class=\"states\" points=\"" << statesLine
      << "\" fill=\"none\" stroke=\"#e07a1f\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"/>\n"
      << "<polyline class=\"par\" points=\"" << parLine << "\" fill=\"none\" stroke=\"#6a3d9a\" stroke-width=\"2\"/>\n";
    // SVG paints in document order, so the bars and dots come after the lines to lie on top of
    // them, and each dot after its own bar.
    for (const auto& p : data.curve) {
        if (p.par < 0) continue;
        if (p.dealt)
            o << "<line x1=\"" << x(p.level) << "\" x2=\"" << x(p.level) << "\" y1=\"" << yPar(p.parLow)
              << "\" y2=\"" << yPar(p.parHigh) << "\" stroke=\"#6a3d9a\" stroke-opacity=\"0.45\" stroke-width=\"3\"/>\n";
        // Browsers show a title inside a shape as its tooltip, which is how the exact figures
        // behind a dot can be read.
        o << "<circle class=\"point\" cx=\"" << x(p.level) << "\" cy=\"" << yPar(p.par) << "\" r=\"3\" fill=\"#6a3d9a\"><title>level "
          << p.level << ": par " << p.par;
        if (p.dealt) o << " (median; " << p.parLow << " to " << p.parHigh << ")";
        o << ", " << p.states << " solver states</title></circle>\n";
    }
    o << "</svg></div>\n</section>\n";
    return o.str();
}

// The div is written empty: the script draws the boxes from data-boxes when the page loads, in two
// rows from 7 boxes on, so 11 boxes stand as 6 and 5. extraClass is joined straight to "board" and
// must bring its own leading space.
std::string BoardDiv(const Board& board, const char* extraClass = "") {
    return std::string("<div class=\"board") + extraClass + "\" data-boxes=\"" + Json(board) + "\"></div>";
}

std::string FixedSection(const ReportData& data) {
    std::ostringstream o;
    o << "<section id=\"fixed\" class=\"fixed\"><h2>Fixed levels 0 to " << data.fixed.size() - 1
      << "</h2>\n<p class=\"note\">Each board as the level builder fills it (the top piece of a box "
         "is the one lifted first), with its par and one optimal solution to step through: the "
         "box a piece left is ringed in amber, the box it landed on in green. Level n is shown "
         "to the player as Level n + 1.</p>\n<div class=\"grid\">\n";
    for (const auto& f : data.fixed) {
        const bool solved = f.solution.solvability == game::Solvability::Solvable;
        std::size_t boxes = f.board.size(), filled = 0;
        // Adds 1 for each box with a piece in it, so the facts tell the filled boxes from all the
        // boxes on the board.
        for (const auto& b : f.board) filled += !b.empty();
        o << "<div class=\"card\" id=\"level-" << f.level << "\" data-level=\"" << f.level << "\"";
        // The script sets up stepping for each card that has data-moves and then looks for the
        // buttons, the count and the status inside it. This attribute and the steps block below
        // must therefore appear under the same condition.
        if (solved)
            o << " data-moves=\"" << Json(f.solution.moves) << "\" data-ends-won=\"" << (f.endsWon ? "true" : "false") << "\"";
        o << "><h3>Level " << f.level << " · par ";
        if (solved)
            o << f.solution.minMoves;
        else
            o << (f.solution.solvability == game::Solvability::Unsolvable ? "none: it cannot be won" : "unknown");
        o << "</h3><div class=\"facts\">" << boxes << " boxes, " << filled << " filled, "
          << f.toComplete << " to complete · " << f.solution.statesExplored << " solver states</div>"
          << BoardDiv(f.board);
        // The data-step names are the keys by which the script finds each button and its target
        // step, so a rename has to be made in both places. The two spans are empty because the
        // script fills them at load and after each press.
        if (solved)
            o << "<div class=\"steps\"><button data-step=\"first\" title=\"to the start\">«</button>"
                 "<button data-step=\"back\" title=\"one move back\">◀</button>"
                 "<button data-step=\"next\" title=\"one move on\">▶</button>"
                 "<button data-step=\"last\" title=\"to the end\">»</button>"
                 "<span class=\"count\"></span><span class=\"status\"></span></div>";
        o << "</div>\n";
    }
    o << "</div>\n</section>\n";
    return o.str();
}

std::string DealtSection(const ReportData& data) {
    std::ostringstream o;
    o << "<section id=\"dealt\"><h2>Dealt levels</h2>\n<p class=\"note\">" << data.deals
      << " boards per row (seed " << data.seed
      << "), dealt by the game's own code as the player gets them: a deal the solver does not "
         "prove winnable is dealt again. The re-deal rate is the re-deals per board and the "
         "share of boards that needed one. The first boards of each row are drawn with their "
         "par.</p>\n<div class=\"grid wide\">\n";
    for (const auto& r : data.dealt) {
        // The guards cover a run of no boards. For 20 boards with 3 re-deals spread over 2 of
        // them, the card shows 0.15 per board and 10.0% re-dealt.
        const double perBoard = r.boards > 0 ? static_cast<double>(r.redeals) / r.boards : 0;
        const double share = r.boards > 0 ? 100.0 * r.redealt / r.boards : 0;
        o << "<div class=\"card dealt-row\"><h3>" << Escape(r.label) << " · par " << Spread(r.par)
          << "</h3><div class=\"facts\">" << r.boxes << " boxes, " << r.fill << " filled from "
          << r.colours << " colours · " << r.proven << " of " << r.boards
          << " proven winnable · re-deals " << Fixed(perBoard, 2) << " per board, "
          << Fixed(share, 1) << "% of boards re-dealt (most " << r.mostRedeals
          << ")</div><div class=\"samples\">";
        // The leading space in " small" makes it a second class, which shrinks the boxes. These
        // cards carry no data-moves, so their boards are drawn but cannot be stepped.
        for (std::size_t i = 0; i < r.samples.size(); ++i)
            o << "<figure>" << BoardDiv(r.samples[i], " small") << "<figcaption>par "
              << (r.samplePar[i] >= 0 ? std::to_string(r.samplePar[i]) : std::string("unproven"))
              << "</figcaption></figure>";
        o << "</div></div>\n";
    }
    o << "</div>\n</section>\n";
    return o.str();
}

}  // namespace

// The policy refuses every load except data: images, inline style and inline script, the three
// things the page is made of. A picture or font added by web address would not show until the
// policy is changed too.
std::string ReportPage(const ReportData& data, const Art& art) {
    std::ostringstream o;
    o << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "img-src data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">"
         "<title>Mimlet Sort levels</title>\n<style>"
      << ArtStyle(art) << kStyle << "</style></head><body>\n"
      << "<h1>Mimlet Sort levels</h1>\n<p class=\"note\">From " << Escape(data.firstName) << " and "
      << Escape(data.randomName) << ", written by levelcheck report.</p>\n"
      << FaultsSection(data);
    // The sections come from vectors that Gather leaves empty when the tables have an error, so
    // they are written only without one.
    if (!data.hasErrors) o << CurveSection(data) << FixedSection(data) << DealtSection(data);
    // The script runs as soon as it is read and looks up the boards and cards at once, so it has
    // to come after them in the body.
    o << "<script>" << kScript << "</script>\n</body></html>\n";
    return o.str();
}

}  // namespace levelcheck
