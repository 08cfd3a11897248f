/*
 * Builds the adjustment's HTML report page as a vector of text lines. A Page holds non-owning
 * references to the pieces of ReportContent, and Write emits the head (inline style, a policy that
 * loads nothing external) and then a fixed series of sections. Each section checks for itself
 * whether the last adjustment pass, the residual file, the ellipse file or the observation file is
 * there, and either returns, writes a note or fills its table. The two free histogram functions
 * sort snooping numbers and standardized residuals into bins whose last bin holds only flagged
 * values, and the page draws both as SVG bar charts.
 */
#include "view/html_report.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/a_priori_errors.hpp"
#include "common/fields.hpp"
#include "common/chi_square.hpp"
#include "view/conventional.hpp"

namespace korval::view {
namespace {

// The whole style sheet is inline because the page's content policy allows only inline styles. The
// print rules ask for A4 pages, repeat table heads on each page and keep rows and figures from
// breaking.
constexpr const char* kStyle = R"(@page { size: A4; margin: 12mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10pt; color: #222222;
       max-width: 186mm; margin: 0 auto; padding: 0 2mm; background: #ffffff; }
h1 { font-size: 16pt; margin: 4mm 0 1mm 0; }
h2 { font-size: 12pt; margin: 5mm 0 2mm 0; border-bottom: 0.3mm solid #222222; break-after: avoid; }
p.subtitle { margin: 0 0 3mm 0; color: #444444; }
p.note { color: #444444; }
figure { margin: 0; break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; max-height: 240mm; border: 0.2mm solid #cccccc; }
figcaption { font-size: 8.5pt; color: #444444; margin-top: 1mm; }
table { border-collapse: collapse; font-size: 8pt; }
th, td { padding: 0.4mm 1.2mm; text-align: right; border-bottom: 0.2mm solid #dddddd; white-space: nowrap; }
th { background: #eeeeee; font-weight: bold; vertical-align: bottom; white-space: normal; }
td.text { white-space: normal; }
th.text, td.text { text-align: left; }
td.name { text-align: left; font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; white-space: pre; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
table.figures { width: 100%; }
table.figures td:first-child { text-align: left; }
.flagged { color: #d62728; font-weight: bold; }
.fails { color: #d62728; }
section { break-inside: auto; }
#snooping-histogram svg, #standardized-residuals svg { display: block; width: 150mm; height: auto; }
@media print { body { padding: 0; } }
@media screen { body { margin-top: 6mm; margin-bottom: 10mm; } })";

// The number of the largest |w| the page lists: of the vectors' components,
// and of each kind of conventional observation.
constexpr size_t kLargestShown = 10;
constexpr size_t kLargestShownPerKind = 5;

// Every text taken from the files goes through here before it is put into markup.
std::string Escape(std::string_view text) { return XmlText(text); }

// A missing value is written as four asterisks, the mark the files use for a number too wide for
// its field.
std::string Number(const std::optional<double>& value, int decimals) {
  if (!value) return "****";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  const std::string written = text;
  // A value that rounds to zero is written without its sign.
  if (written.find_first_of("123456789") == std::string::npos && written.front() == '-') return written.substr(1);
  return written;
}

std::string Number(double value, int decimals) { return Number(std::optional<double>(value), decimals); }

// Seconds are zero-padded to eight characters with five decimals, e.g. 38, 5, 7.12345 gives "38 05
// 07.12345".
std::string Dms(int degrees, int minutes, double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%d %02d %08.5f", degrees, minutes, seconds);
  return text;
}

// Writes one page. Its lines are collected in lines_, which Write hands back by moving them out.
class Page {
 public:
  // The network, the facts and the picture are dereferenced here and must be present. The report,
  // the ellipses, the residuals, the observations and the facts' pass may be null, and the
  // sections test them.
  explicit Page(const ReportContent& content)
      : network_(*content.network), facts_(*content.facts), picture_(*content.picture), report_(content.report),
        ellipses_(content.ellipses), residuals_(content.residuals), observations_(content.observations),
        pass_(content.facts->pass) {}

  // The order of the calls is the order of the sections on the page. A section whose data is
  // missing writes nothing or only a note.
  std::vector<std::string> Write() {
    Add("<!DOCTYPE html>");
    Add("<html lang=\"en\">");
    Add("<head>");
    Add("<meta charset=\"utf-8\">");
    // Nothing outside this page is ever loaded: no script, image, font or style sheet.
    Add("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">");
    Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    // The title uses the same project name and sentence-case title as the header.
    Add("<title>" + Escape(ProjectName()) + " - " + Escape(SentenceTitle()) + "</title>");
    Add("<style>");
    Add(kStyle);
    Add("</style>");
    Add("</head>");
    Add("<body>");
    Header();
    PictureSection();
    KeyFigures();
    FlaggedVectors();
    Histogram();
    StandardizedResiduals();
    ConventionalResiduals();
    StationTable();
    Accuracies();
    Add("</body>");
    Add("</html>");
    return std::move(lines_);
  }

 private:
  // Splits at each newline, so "a\nb" gives two lines and "a\n" gives "a" and an empty line. A
  // text without a newline is pushed as one line.
  void Add(std::string line) {
    // The style sheet comes as one text of several lines.
    size_t start = 0;
    for (size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1) {
      lines_.push_back(line.substr(start, end - start));
    }
    lines_.push_back(line.substr(start));
  }

  // An empty project name falls back to "PROJECT" both in the title and in the heading.
  std::string ProjectName() const { return facts_.project_name.empty() ? "PROJECT" : facts_.project_name; }

  // What was adjusted, in a sentence's case: "GPS and total station network adjustment".
  std::string SentenceTitle() const {
    std::string title = facts_.title;
    // The title is lowercased first, then each "gps" is raised back to "GPS". The search resumes
    // after the replaced three letters.
    for (char& c : title) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t at = title.find("gps"); at != std::string::npos; at = title.find("gps", at + 3)) {
      title.replace(at, 3, "GPS");
    }
    // The first letter is raised unless it is already the 'G' of a leading "GPS". For example,
    // "GPS AND TOTAL STATION" becomes "GPS and total station" and "NETWORK" becomes "Network".
    if (!title.empty() && title[0] != 'G') title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
  }

  // The project has vectors: a project of conventional observations alone has
  // no vector figures, sections or histogram.
  bool HasVectors() const {
    // A report that counts vectors still counts as having them when none were drawn; report_ may
    // be null.
    return !network_.lines.empty() || (report_ != nullptr && report_->vector_count.value_or(0) > 0);
  }

  void Header() {
    Add("<header>");
    Add("<h1 id=\"project-name\">" + Escape(ProjectName()) + "</h1>");
    std::string subtitle = SentenceTitle();
    // The datum is named by its year through DatumYear, e.g. ", NAD 83".
    subtitle += facts_.datum ? ", NAD " + std::to_string(geodesy::DatumYear(*facts_.datum)) : ", datum not known";
    if (facts_.local_plane) {
      subtitle += ", no state plane output: drawn on a plane around the network's centre";
    } else if (!facts_.zone.empty()) {
      subtitle += ", state plane zone " + facts_.zone;
    }
    // The date of OUT.VEC is named only when there is a pass whose results the page shows.
    subtitle += pass_ != nullptr ? ", OUT.VEC of " + facts_.report_date : "";
    Add("<p class=\"subtitle\">" + Escape(subtitle) + "</p>");
    if (pass_ == nullptr) {
      // The facts' note replaces the default "NO OUT.VEC" when it is not empty.
      Add("<p class=\"note\" id=\"no-results\">" +
          Escape((facts_.report_note.empty() ? std::string("NO OUT.VEC") : facts_.report_note) +
                 ": the picture shows the network without the results of an adjustment.") +
          "</p>");
    }
    Add("</header>");
  }

  void PictureSection() {
    Add("<figure id=\"picture\">");
    // The SVG document without its XML declaration.
    for (size_t i = 1; i < picture_.lines.size(); ++i) Add(picture_.lines[i]);
    // The parts are joined with "; ", and one full stop is added when the caption is written.
    std::string caption = facts_.local_plane ? "The network on a plane around its centre, north up"
                                             : "The network on the state plane grid, north up";
    if (picture_.flagged > 0) caption += "; flagged vectors red and named";
    if (!network_.sights.empty()) {
      caption += "; conventional observations apart from the vectors, a line per kind and pair of stations";
      if (picture_.flagged_sights > 0) caption += ", flagged ones red and named";
    }
    if (picture_.ellipse_factor > 0.0) {
      // The scale note appears only when the picture drew ellipses with a positive enlargement
      // factor.
      caption += "; 95 % error ellipses drawn " + PlainNumber(picture_.ellipse_factor) + " times their true size";
    }
    Add("<figcaption>" + Escape(caption + ".") + "</figcaption>");
    Add("</figure>");
  }

  void Row(const std::string& label, const std::string& value, const std::string& note = {},
           const std::string& row_class = {}) {
    // Label, value and note go in as they are, not escaped, so callers can pass entities and
    // spans; text from files must be escaped by the caller.
    Add("<tr" + (row_class.empty() ? std::string() : " class=\"" + row_class + "\"") + "><td>" + label + "</td><td>" +
        value + "</td><td class=\"text\">" + note + "</td></tr>");
  }

  void KeyFigures() {
    Add("<section id=\"key-figures\">");
    Add("<h2>Key figures</h2>");
    size_t control = 0;
    for (const Station& station : network_.stations) control += station.control ? 1 : 0;
    Add("<table class=\"figures\">");
    // Without a pass or a report, only the counts of what was drawn are shown, and the section
    // closes early.
    if (pass_ == nullptr || report_ == nullptr) {
      Row("Stations drawn", std::to_string(network_.stations.size()));
      Row("Control stations drawn", std::to_string(control));
      if (HasVectors()) Row("Vectors drawn", std::to_string(network_.lines.size()));
      Add("</table>");
      Add("</section>");
      return;
    }
    // A count the report does not hold is shown as "?".
    const auto count = [](const std::optional<long long>& value) {
      return value ? std::to_string(*value) : std::string("?");
    };
    Row("Stations", count(report_->station_count), std::to_string(network_.stations.size()) + " drawn");
    Row("Control stations", count(report_->control_count),
        report_->minimally_constrained ? "minimally constrained: one held" : "constrained: all used");
    if (HasVectors()) Row("Vectors", count(report_->vector_count), std::to_string(network_.lines.size()) + " drawn");
    if (facts_.observations > 0) {
      std::string kinds;
      // The note lists each kind of conventional observation with its row count in RESIDUAL.VEC,
      // e.g. "Angle 12, Distance 8".
      for (const KindCount& kind : KindCounts()) {
        kinds += (kinds.empty() ? "" : ", ") + Escape(KindName(kind.kind)) + " " + std::to_string(kind.rows);
      }
      Row("Conventional observations", std::to_string(facts_.observations),
          kinds + "; " + std::to_string(network_.sights.size()) + " lines drawn");
    }
    if (report_->passes.size() > 1) {
      Row("Adjustment passes", std::to_string(report_->passes.size()), "robust re-weighting; the last pass is shown");
    }
    Row("Degrees of freedom", count(pass_->dof));
    // sigma0 is shown as the report wrote it, not reformatted. The class lets the row be picked
    // out.
    Row("Standard error of unit weight (sigma0)", pass_->sigma0_field.empty() ? "?" : Escape(pass_->sigma0_field),
        "", "sigma0");
    std::string table_note = "the report's chi-square table";
    // Without redundancy no test is stated. An unknown pass/fail result leaves the note plain.
    if (WithoutRedundancy(pass_->dof)) {
      table_note += ": no redundancy, no test";
    } else if (pass_->passes) {
      table_note += *pass_->passes ? ": passes" : ": <span class=\"fails\">fails</span>";
    }
    Row("Chi-square bounds of the report", Number(pass_->chi_low, 3) + " &lt; sigma0 &lt; " + Number(pass_->chi_high, 3),
        table_note, "report-bounds");
    // The interval is computed from the degrees of freedom when they are known and
    // SigmaZeroInterval gives one. Both inequalities are strict, so a sigma0 equal to a bound
    // counts as outside.
    if (const auto interval = pass_->dof ? SigmaZeroInterval(*pass_->dof) : std::nullopt) {
      std::string verdict;
      if (pass_->sigma0) {
        const bool inside = *pass_->sigma0 > interval->low && *pass_->sigma0 < interval->high;
        verdict = inside ? ": sigma0 inside" : ": <span class=\"fails\">sigma0 outside</span>";
      }
      Row("Two-sided 5 % interval for " + std::to_string(*pass_->dof) + " DOF",
          Number(interval->low, 3) + " &lt; sigma0 &lt; " + Number(interval->high, 3),
          "chi-square quantiles 2.5 % and 97.5 % of the true DOF" + verdict, "true-interval");
    } else {
      Row("Two-sided 5 % interval", "-", "no redundancy: no test", "true-interval");
    }
    if (WithoutRedundancy(pass_->dof)) {
      // Without redundancy the note says the page's errors are the a priori ones and gives their
      // factors.
      Row("95 % F multiplier", Number(pass_->multiplier, 2),
          "no redundancy: the errors of this page are the a priori ones, " + AprioriFactors(), "a-priori");
    } else {
      Row("95 % F multiplier", Number(pass_->multiplier, 2));
    }
    // The row appears only when the report states a count of lines set aside.
    if (pass_->set_aside) {
      Row("Lines set aside", "<span class=\"fails\">" + std::to_string(*pass_->set_aside) + "</span>",
          "lines of INFO.VEC and INFO.OBS not in the adjustment, listed in OUT.VEC after the statistics",
          "set-aside");
    }
    if (HasVectors()) {
      Row("Network precision", Number(pass_->ppm_precision, 2) + " ppm");
      // The count comes from the pass's own flags, the same list the flagged-vectors table shows.
      Row("Flagged vectors", std::to_string(Flagged().size()), "snooping number 3.0 or more");
    }
    if (facts_.observations > 0) {
      Row("Flagged conventional observations", std::to_string(facts_.flagged_observations),
          "|w| above " + Number(facts_.critical_w, 2));
    }
    Add("</table>");
    Add("</section>");
  }

  // The pointers point into pass_->residuals and stay valid as long as the report content does.
  // There are none without a pass.
  std::vector<const ReportResidual*> Flagged() const {
    std::vector<const ReportResidual*> flagged;
    if (pass_ == nullptr) return flagged;
    for (const ReportResidual& residual : pass_->residuals) {
      if (residual.flagged) flagged.push_back(&residual);
    }
    return flagged;
  }

  void FlaggedVectors() {
    if (pass_ == nullptr || !HasVectors()) return;
    Add("<section id=\"flagged-vectors\">");
    Add("<h2>Flagged vectors</h2>");
    const std::vector<const ReportResidual*> flagged = Flagged();
    if (flagged.empty()) {
      Add("<p class=\"note\">No vector has a snooping number of 3.0 or more.</p>");
      Add("</section>");
      return;
    }
    Add("<table>");
    Add("<thead><tr><th class=\"text\">From</th><th class=\"text\">To</th><th>Horz. res. (m)</th>"
        "<th>Vert. res. (m)</th><th>3-D res. (m)</th><th>3-D err. est. (m)</th><th>Snooping #</th><th>PPM</th>"
        "<th>3-D length (m)</th></tr></thead>");
    Add("<tbody>");
    for (const ReportResidual* r : flagged) {
      Add("<tr class=\"flagged\"><td class=\"name\">" + Escape(r->from) + "</td><td class=\"name\">" + Escape(r->to) +
          "</td><td>" + Number(r->horizontal, 4) + "</td><td>" + Number(r->vertical, 4) + "</td><td>" +
          Number(r->three_d, 4) + "</td><td>" + Number(r->error_estimate, 4) + "</td><td>" +
          (r->snooping ? Number(r->snooping, 1) : std::string("&gt;99.9")) + "</td><td>" + Number(r->ppm, 1) +
          "</td><td>" + Number(r->length, 3) + "</td></tr>");
    }
    Add("</tbody>");
    Add("</table>");
    Add("</section>");
  }

  // Snooping numbers are drawn only for an adjusted network with vectors.
  void Histogram() {
    if (pass_ == nullptr || !HasVectors()) return;
    Add("<section id=\"snooping-histogram\">");
    Add("<h2>Snooping numbers</h2>");
    std::vector<std::string> labels;
    // One label per bin: each bin but the last spans one bin width from zero, and the last is the
    // open-ended 3.0 and above. The counts must match, since DrawHistogram reads labels[i] for
    // every bin.
    for (size_t i = 0; i + 1 < kSnoopingBins; ++i) {
      labels.push_back(Number(kSnoopingBinWidth * static_cast<double>(i), 1) + "-" +
                       Number(kSnoopingBinWidth * static_cast<double>(i + 1), 1));
    }
    labels.emplace_back("&#8805; 3.0");
    DrawHistogram(SnoopingHistogram(pass_->residuals), labels,
                  "Snooping numbers of the " + std::to_string(pass_->residuals.size()) + " vectors", "vectors",
                  "snooping number (3-D residual / its error estimate)");
    Add("</section>");
  }

  // A bar chart of `bins`, the last bin red (the flagged ones), each bar
  // labelled below with its label and above with its count.
  void DrawHistogram(const std::vector<size_t>& bins, const std::vector<std::string>& labels, const std::string& title,
                     const std::string& counted, const std::string& axis) {
    // The tallest bin sets the scale and gets the full 40 mm. For example, bins {2, 4, 1} give
    // bars of 20, 40 and 10 mm. The floor of 1 keeps all-zero bins from dividing by zero.
    const size_t most = std::max<size_t>(1, *std::max_element(bins.begin(), bins.end()));
    // Page millimetres: bars over 40 mm of height.
    constexpr double kBarWidth = 16.0;
    constexpr double kBarsHeight = 40.0;
    constexpr double kLeft = 12.0;
    constexpr double kBase = 50.0;
    // Each bin gets a 16 mm slot after a 12 mm margin, plus 4 mm at the right. Seven bins, for
    // example, make the chart 128 mm wide, and the viewBox uses the same millimetres.
    const double width = kLeft + kBarWidth * static_cast<double>(bins.size()) + 4.0;
    char header[200];
    std::snprintf(header, sizeof header,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %.2f 62\" width=\"%.2fmm\" "
                  "height=\"62mm\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\" font-size=\"3\">",
                  width, width);
    Add(header);
    // The title, the counted noun and the axis text are put in as given, unescaped.
    Add("<title>" + title + "</title>");
    Add("<line x1=\"" + Number(kLeft, 2) + "\" y1=\"" + Number(kBase, 2) + "\" x2=\"" + Number(width - 2.0, 2) +
        "\" y2=\"" + Number(kBase, 2) + "\" stroke=\"#222222\" stroke-width=\"0.3\"/>");
    Add("<text x=\"2\" y=\"6\" font-size=\"3\">" + counted + "</text>");
    for (size_t i = 0; i < bins.size(); ++i) {
      const double height = kBarsHeight * static_cast<double>(bins[i]) / static_cast<double>(most);
      // The bar is 12 mm wide, set 2 mm into its 16 mm slot on each side. Its count stands 1 mm
      // above it and its label 5 mm below the base line.
      const double x = kLeft + kBarWidth * static_cast<double>(i) + 2.0;
      const bool last = i + 1 == bins.size();
      const std::string colour = last ? "#d62728" : "#2a5599";
      Add("<rect class=\"bar\" x=\"" + Number(x, 2) + "\" y=\"" + Number(kBase - height, 2) + "\" width=\"" +
          Number(kBarWidth - 4.0, 2) + "\" height=\"" + Number(height, 2) + "\" fill=\"" + colour +
          "\"><title>" + std::to_string(bins[i]) + "</title></rect>");
      Add("<text x=\"" + Number(x + (kBarWidth - 4.0) / 2.0, 2) + "\" y=\"" + Number(kBase - height - 1.0, 2) +
          "\" text-anchor=\"middle\">" + std::to_string(bins[i]) + "</text>");
      Add("<text x=\"" + Number(x + (kBarWidth - 4.0) / 2.0, 2) + "\" y=\"" + Number(kBase + 5.0, 2) +
          "\" text-anchor=\"middle\"" + (last ? " fill=\"#d62728\"" : "") + ">" + labels[i] + "</text>");
    }
    Add("<text x=\"" + Number(width / 2.0, 2) + "\" y=\"" + Number(kBase + 10.5, 2) +
        "\" text-anchor=\"middle\">" + axis + "</text>");
    Add("</svg>");
  }

  static std::string ComponentName(char letter) {
    // Any letter other than N or E is named "up".
    return letter == 'N' ? "north" : letter == 'E' ? "east" : "up";
  }

  // The standardized residuals of RESIDUAL.VEC: the ten largest |w| with
  // their redundancy numbers and minimal detectable biases, the histogram of
  // |w| beside that of the snooping numbers, and the components nothing checks.
  void StandardizedResiduals() {
    if (pass_ == nullptr) return;
    Add("<section id=\"standardized-residuals\">");
    Add("<h2>Standardized residuals and reliability</h2>");
    if (residuals_ == nullptr) {
      Add("<p class=\"note\">No RESIDUAL.VEC of this adjustment: no standardized residuals.</p>");
      Add("</section>");
      return;
    }
    const ResidualFile& file = *residuals_;
    // The limit of |w| as the file states it.
    const std::optional<double>& critical_w = file.critical_w;
    size_t flagged = 0;
    std::vector<const ResidualRow*> checked, unchecked;
    // Checked vector components are ranked here, and every unchecked component of any kind is
    // listed at the end. Checked conventional rows are skipped because ConventionalResiduals ranks
    // them by kind.
    for (const ResidualRow& entry : file.entries) {
      // The largest of the conventional observations have a table of their own.
      if (entry.checked && !entry.IsVector()) continue;
      (entry.checked ? checked : unchecked).push_back(&entry);
    }
    // The flagged count covers all rows, conventional ones included, out of the file's total.
    for (const ResidualRow& entry : file.entries) flagged += entry.flagged() ? 1 : 0;
    Add(std::string("<p class=\"note\">") +
        (HasVectors() ? "Each vector component north, east and up at its from-station, a priori (not scaled by "
                        "sigma0): w"
                      : "Each observation, a priori (not scaled by sigma0): w") +
        " is the residual over its own standard deviation, flagged where |w| &gt; " +
        Number(critical_w, 2) + " (&#945;0 0.1 %); r is the share of a blunder that shows in the residual; "
        "the MDB is the smallest blunder found with a power of 80 %. " +
        std::to_string(flagged) + " of " + std::to_string(file.entries.size()) + " components flagged; " +
        "sum of r " + Number(file.redundancy_sum, 3) + " for " + std::to_string(file.degrees_of_freedom) +
        " degrees of freedom." +
        (facts_.observations > 0 && HasVectors()
             ? std::string(" The conventional observations count among them, each in its own unit; their largest "
                           "|w| stand in the next section.")
         : facts_.observations > 0 ? std::string(" Their largest |w| stand in the next section, by kind.")
                                   : std::string()) +
        "</p>");
    // The written |w| of a flagged component too wide for its field is not
    // known: it ranks first.
    const auto size = [](const ResidualRow* e) { return e->w ? std::fabs(*e->w) : HUGE_VAL; };
    // The sort is stable, so components of equal |w| keep their order in the file.
    std::stable_sort(checked.begin(), checked.end(),
                     [&](const ResidualRow* a, const ResidualRow* b) { return size(a) > size(b); });
    if (checked.size() > kLargestShown) checked.resize(kLargestShown);
    // Without vectors no table is written. In that case checked holds no rows, since only vector
    // rows go into it.
    if (HasVectors()) {
      Add("<table id=\"largest-w\">");
      Add("<thead><tr><th>Vector</th><th class=\"text\">From</th><th class=\"text\">To</th><th class=\"text\">Comp.</th>"
          "<th>Residual (m)</th><th>Std. dev. (m)</th><th>r</th><th>w</th><th>MDB (m)</th></tr></thead>");
      Add("<tbody>");
      for (const ResidualRow* e : checked) {
        Add(std::string(e->flagged() ? "<tr class=\"flagged\">" : "<tr>") + "<td>" + std::to_string(e->vector) +
            "</td><td class=\"name\">" + Escape(e->from) + "</td><td class=\"name\">" + Escape(e->to) +
            "</td><td class=\"text\">" + ComponentName(e->component) + "</td><td>" + Number(e->residual, 4) +
            "</td><td>" + Number(e->sd, 4) + "</td><td>" + Number(e->redundancy, 3) + "</td><td>" + Number(e->w, 2) +
            "</td><td>" + Number(e->mdb, 4) + "</td></tr>");
      }
      Add("</tbody>");
      Add("</table>");
    }
    std::vector<std::string> labels;
    // All bins but the last two span one bin width each. The second to last is labelled from 3.0
    // up to the file's limit, and the last, above the limit, holds the flagged rows.
    for (size_t i = 0; i + 2 < kStandardizedBins; ++i) {
      labels.push_back(Number(kSnoopingBinWidth * static_cast<double>(i), 1) + "-" +
                       Number(kSnoopingBinWidth * static_cast<double>(i + 1), 1));
    }
    labels.push_back("3.0-" + Number(critical_w, 2));
    labels.push_back("&gt; " + Number(critical_w, 2));
    // The title counts every checked row, conventional ones included, as StandardizedHistogram
    // does.
    const auto checked_count = std::count_if(file.entries.begin(), file.entries.end(),
                                             [](const ResidualRow& e) { return e.checked; });
    DrawHistogram(StandardizedHistogram(file.entries), labels,
                  "|w| of the " + std::to_string(checked_count) + " checked components",
                  "components", "|w| (residual / its own standard deviation)");
    if (unchecked.empty()) {
      Add("<p class=\"note\" id=\"no-check\">Every component is checked by the others (r of 0.01 or more).</p>");
    } else {
      std::string list;
      for (const ResidualRow* e : unchecked) {
        list += list.empty() ? "" : ", ";
        // A vector component is named by its vector number. A conventional row is named by its
        // kind and its line in INFO.OBS. Names are trimmed of their padding.
        if (e->IsVector()) {
          list += std::string("vector ") + std::to_string(e->vector) + " " + Escape(TrimRight(e->from)) + "&#8211;" +
                  Escape(TrimRight(e->to)) + " " + ComponentName(e->component);
        } else {
          list += Escape(KindName(KindOf(e->kind))) + " " + Escape(TrimRight(e->from)) + "&#8211;" +
                  Escape(TrimRight(e->to)) + " (INFO.OBS line " + std::to_string(e->source_line) + ")";
        }
      }
      Add("<p class=\"note\" id=\"no-check\"><span class=\"fails\">" + std::to_string(unchecked.size()) +
          " components with no check</span> (r below 0.01: a blunder in them does not show): " + list + ".</p>");
    }
    Add("</section>");
  }

  // One kind's tally for the conventional tables: its rows, how many are checked and how many are
  // flagged.
  struct KindCount {
    KindOrder kind;
    size_t rows = 0, checked = 0, flagged = 0;
    std::vector<const ResidualRow*> largest;  // the checked rows, largest |w| first
  };

  // The conventional rows of RESIDUAL.VEC by kind, in the list's order.
  std::vector<KindCount> KindCounts() const {
    // The map orders the kinds by KindOrder, which gives the order in which they are listed.
    std::map<KindOrder, KindCount> by_kind;
    if (residuals_ == nullptr) return {};
    for (const ResidualRow& entry : residuals_->entries) {
      if (entry.IsVector()) continue;
      KindCount& count = by_kind[KindOf(entry.kind)];
      count.kind = KindOf(entry.kind);
      ++count.rows;
      // Flags are counted on every row of the kind, but only checked rows are ranked.
      count.flagged += entry.flagged() ? 1 : 0;
      if (!entry.checked) continue;
      ++count.checked;
      count.largest.push_back(&entry);
    }
    // A w too wide for its field ranks first.
    const auto size = [](const ResidualRow* e) { return e->w ? std::fabs(*e->w) : HUGE_VAL; };
    std::vector<KindCount> counts;
    for (auto& [kind, count] : by_kind) {
      std::stable_sort(count.largest.begin(), count.largest.end(),
                       [&](const ResidualRow* a, const ResidualRow* b) { return size(a) > size(b); });
      // Each tally is moved out of the map, so the map must not be read after this loop.
      counts.push_back(std::move(count));
    }
    return counts;
  }

  // The conventional observations of RESIDUAL.VEC: per kind its count and
  // flagged ones, and its few largest |w| with their stations and lines in
  // INFO.OBS.
  void ConventionalResiduals() {
    // The section needs a pass, the residual file and at least one conventional observation.
    if (pass_ == nullptr || residuals_ == nullptr || facts_.observations == 0) return;
    const std::vector<KindCount> counts = KindCounts();
    Add("<section id=\"conventional-residuals\">");
    Add("<h2>Conventional observations: largest standardized residuals</h2>");
    Add("<p class=\"note\">Each observation of INFO.OBS in its own unit (sec: arc-seconds), a priori: w is its "
        "residual over its standard deviation, flagged where |w| &gt; " + Number(residuals_->critical_w, 2) +
        "; the " + std::to_string(kLargestShownPerKind) + " largest |w| of each kind. An angle is read at its AT "
        "from its FROM (back target) to its TO.</p>");
    Add("<table id=\"kinds\">");
    Add("<thead><tr><th class=\"text\">Kind</th><th>Observations</th><th>Checked</th><th>Flagged</th>"
        "<th>Largest |w|</th></tr></thead>");
    Add("<tbody>");
    for (const KindCount& kind : counts) {
      Add(std::string(kind.flagged > 0 ? "<tr class=\"flagged\">" : "<tr>") + "<td class=\"text\">" +
          Escape(KindName(kind.kind)) + "</td><td>" + std::to_string(kind.rows) + "</td><td>" +
          std::to_string(kind.checked) + "</td><td>" + std::to_string(kind.flagged) + "</td><td>" +
          (kind.largest.empty() ? std::string("-") : Number(Magnitude(kind.largest.front()->w), 2)) + "</td></tr>");
    }
    Add("</tbody>");
    Add("</table>");
    Add("<table id=\"largest-w-by-kind\">");
    Add("<thead><tr><th class=\"text\">Kind</th><th class=\"text\">At / from</th><th class=\"text\">Back</th>"
        "<th class=\"text\">To</th><th>INFO.OBS line</th><th>Residual</th><th>Std. dev.</th>"
        "<th class=\"text\">Unit</th><th>r</th><th>w</th><th>MDB</th></tr></thead>");
    Add("<tbody>");
    for (const KindCount& kind : counts) {
      // At most five rows per kind, taken from the front of the ranked list.
      for (size_t i = 0; i < kind.largest.size() && i < kLargestShownPerKind; ++i) {
        const ResidualRow* e = kind.largest[i];
        std::string back = "-";
        // Only angles have a back target, looked up in INFO.OBS when that file is loaded.
        // Otherwise the cell stays "-".
        if (kind.kind.code == "ANG" && observations_ != nullptr) {
          if (const std::optional<std::string> target = AngleBackTarget(*e, *observations_)) back = Escape(*target);
        }
        // Metre values get 4 decimals and every other unit gets 2.
        const int decimals = e->unit == kMetreUnit ? 4 : 2;
        Add(std::string(e->flagged() ? "<tr class=\"flagged\">" : "<tr>") + "<td class=\"text\">" +
            Escape(e->kind) + "</td><td class=\"name\">" + Escape(e->from) + "</td><td class=\"name\">" + back +
            "</td><td class=\"name\">" + Escape(e->to) + "</td><td>" + std::to_string(e->source_line) + "</td><td>" +
            Number(e->residual, decimals) + "</td><td>" + Number(e->sd, decimals) + "</td><td class=\"text\">" +
            (e->unit == kArcSecondUnit ? std::string("sec") : Escape(e->unit == kMetreUnit ? "m" : e->unit)) +
            "</td><td>" + Number(e->redundancy, 3) + "</td><td>" + Number(e->w, 2) + (e->flagged() ? " *" : "") +
            "</td><td>" + Number(e->mdb, decimals) + "</td></tr>");
      }
    }
    Add("</tbody>");
    Add("</table>");
    Add("</section>");
  }

  // Keeps a missing w missing, so Number prints it as asterisks.
  static std::optional<double> Magnitude(const std::optional<double>& w) {
    return w ? std::optional<double>(std::fabs(*w)) : std::nullopt;
  }

  // The factors of the a priori errors in words, for the page.
  static std::string AprioriFactors() {
    return "95 % = " + Number(kLargeSampleHorizontal95, 4) + " sigma horizontally, " +
           Number(kLargeSampleVertical95, 2) + " sigma in height";
  }

  void StationTable() {
    if (pass_ == nullptr) return;
    Add("<section id=\"stations\">");
    Add("<h2>Stations</h2>");
    // Without redundancy the report's estimates are zeros: the a priori
    // errors of the ellipses stand for them.
    const bool a_priori = WithoutRedundancy(pass_->dof);
    // The note also says when the a priori errors cannot be shown, because there is no
    // ELLIPSE.VEC.
    if (a_priori) {
      Add("<p class=\"note\" id=\"a-priori\">No redundancy (0 degrees of freedom): the 95 % errors are the a priori "
          "ones, " + AprioriFactors() + (ellipses_ == nullptr ? "; without ELLIPSE.VEC they are not known" : "") +
          ".</p>");
    }
    // A station of the report that the network lacks gets no control mark.
    std::map<std::string, bool> control;
    for (const Station& station : network_.stations) control[station.name] = station.control;
    std::map<std::string, const StationEllipseRow*> ellipse_of;
    if (ellipses_ != nullptr) {
      // emplace keeps the first row when a name occurs twice in ELLIPSE.VEC.
      for (const StationEllipseRow& ellipse : ellipses_->stations) ellipse_of.emplace(ellipse.name, &ellipse);
    }
    Add("<table>");
    Add("<thead><tr><th class=\"text\">Station</th><th class=\"text\">Ctl.</th><th>Latitude N</th>"
        "<th>Longitude W</th><th>Height (m)</th><th>North 95 % (m)</th><th>East 95 % (m)</th><th>Height 95 % (m)</th>"
        "<th>Ellipse major 95 % (m)</th><th>Ellipse minor 95 % (m)</th><th>Azimuth (&#176;)</th></tr></thead>");
    Add("<tbody>");
    for (const ReportStation& station : pass_->stations) {
      const StationRow& p = station.position;
      // The control mark takes precedence over "side shot". A south latitude gets a minus sign,
      // and longitudes are written without a sign.
      std::string row = "<tr><td class=\"name\">" + Escape(p.name) + "</td><td class=\"text\">" +
                        (control.count(p.name) > 0 && control[p.name] ? "&#9650;"
                         : p.side_shot                                 ? "side shot"
                                                                       : "") +
                        "</td><td>" +
                        (p.south ? "-" : "") + Dms(p.latitude_degrees, p.latitude_minutes, p.latitude_seconds) +
                        "</td><td>" +
                        Dms(p.longitude_degrees, p.longitude_minutes, p.longitude_seconds) + "</td><td>" +
                        Number(p.height, 4) + "</td>";
      const auto found = ellipse_of.find(p.name);
      // A side shot gets dashes in all six error columns.
      if (p.side_shot) {
        // Computed after the adjustment: no error estimate.
        Add(row + "<td>-</td><td>-</td><td>-</td><td>-</td><td>-</td><td>-</td></tr>");
        continue;
      }
      // With redundancy the report's own errors are shown. Without it, the a priori errors are
      // derived from the station's ellipse row with the large-sample horizontal factor, and a
      // station without a row gets dashes.
      if (!a_priori) {
        row += "<td>" + Number(p.north_error, 4) + "</td><td>" + Number(p.east_error, 4) + "</td><td>" +
               Number(station.height_error, 4) + "</td>";
      } else if (const std::optional<AprioriStationErrors> errors =
                     found != ellipse_of.end() ? AprioriErrorsOf(*found->second, kLargeSampleHorizontal95)
                                               : std::nullopt) {
        row += "<td>" + Number(errors->north95, 4) + "</td><td>" + Number(errors->east95, 4) + "</td><td>" +
               (errors->height95 ? Number(errors->height95, 4) : std::string("-")) + "</td>";
      } else {
        row += "<td>-</td><td>-</td><td>-</td>";
      }
      // The ellipse columns come from ELLIPSE.VEC in every case, a priori or not.
      if (found != ellipse_of.end()) {
        row += "<td>" + Number(found->second->major95, 4) + "</td><td>" + Number(found->second->minor95, 4) +
               "</td><td>" + Number(found->second->azimuth, 2) + "</td>";
      } else {
        row += "<td>-</td><td>-</td><td>-</td>";
      }
      Add(row + "</tr>");
    }
    Add("</tbody>");
    Add("</table>");
    if (ellipses_ == nullptr) Add("<p class=\"note\">No ELLIPSE.VEC of this adjustment: no error ellipses.</p>");
    Add("</section>");
  }

  // The FGDC accuracies at 95 % of ELLIPSE.VEC: network accuracy of each
  // station, local accuracy (the mean of its pairs' relative accuracies).
  void Accuracies() {
    // A file where no station has a network accuracy is taken as written without accuracies, and
    // only a note is shown.
    if (pass_ == nullptr || ellipses_ == nullptr) return;
    const bool written = std::any_of(ellipses_->stations.begin(), ellipses_->stations.end(),
                                     [](const StationEllipseRow& e) { return e.network_horizontal.has_value(); });
    Add("<section id=\"accuracies\">");
    Add("<h2>FGDC accuracies (95 %)</h2>");
    if (!written) {
      Add("<p class=\"note\">ELLIPSE.VEC was written without the accuracies: adjust again to show them.</p>");
      Add("</section>");
      return;
    }
    // This note goes before the table when the file says its accuracies use the a priori scale.
    if (ellipses_->a_priori_scale) {
      Add("<p class=\"note\">No redundancy: the accuracies take the a priori scale, sigma0 = 1.</p>");
    }
    Add("<table>");
    Add("<thead><tr><th class=\"text\">Station</th><th>Network horizontal (m)</th><th>Network vertical (m)</th>"
        "<th>Local horizontal (m)</th><th>Local vertical (m)</th></tr></thead>");
    Add("<tbody>");
    // A missing accuracy is shown as a dash, not as asterisks.
    const auto cell = [](const std::optional<double>& value) {
      return "<td>" + (value ? Number(value, 4) : std::string("-")) + "</td>";
    };
    for (const StationEllipseRow& e : ellipses_->stations) {
      Add("<tr><td class=\"name\">" + Escape(e.name) + "</td>" + cell(e.network_horizontal) +
          cell(e.network_vertical) + cell(e.local_horizontal) + cell(e.local_vertical) + "</tr>");
    }
    Add("</tbody>");
    Add("</table>");
    Add("</section>");
  }

  // The network, facts and picture are references and the other sources are pointers. None is
  // owned, so the ReportContent must outlive the Page.
  const Network& network_;
  const PictureFacts& facts_;
  const Picture& picture_;
  const AdjustmentReport* report_;
  const EllipseFile* ellipses_;
  const ResidualFile* residuals_;
  const ObservationFile* observations_;
  const ReportPass* pass_;
  std::vector<std::string> lines_;
};

}  // namespace

// Flagged residuals always go to the last bin, whatever their value. An unflagged one without a
// number is left out.
std::vector<size_t> SnoopingHistogram(const std::vector<ReportResidual>& residuals) {
  std::vector<size_t> bins(kSnoopingBins, 0);
  for (const ReportResidual& residual : residuals) {
    if (!residual.snooping) {
      // Asterisks: a number too large for its field, flagged.
      if (residual.flagged) ++bins.back();
      continue;
    }
    if (residual.flagged) {
      ++bins.back();
      continue;
    }
    const double snooping = std::abs(*residual.snooping);
    const auto bin = static_cast<size_t>(snooping / kSnoopingBinWidth);
    // The others are binned by |s| over the bin width and capped at the second to last bin, so the
    // last bin holds only flagged ones. For example, |s| = 1.2 over a width of 0.5 gives bin 2.
    ++bins[std::min(bin, kSnoopingBins - 2)];
  }
  return bins;
}

// Unchecked rows are skipped. Flagged rows go to the last bin, and an unflagged row without a w is
// left out.
std::vector<size_t> StandardizedHistogram(const std::vector<ResidualRow>& entries) {
  std::vector<size_t> bins(kStandardizedBins, 0);
  for (const ResidualRow& entry : entries) {
    if (!entry.checked) continue;
    if (entry.flagged() || !entry.w) {
      // Asterisks: a w too large for its field, flagged.
      if (entry.flagged()) ++bins.back();
      continue;
    }
    const double size = std::fabs(*entry.w);
    const auto bin = static_cast<size_t>(size / kSnoopingBinWidth);
    // As with snooping numbers, |w| above the range is capped at the second to last bin, which the
    // page labels from 3.0 up to the limit.
    ++bins[std::min(bin, kStandardizedBins - 2)];
  }
  return bins;
}

// A fresh Page is built for each call, so its lines start empty.
std::vector<std::string> WriteHtmlReport(const ReportContent& content) { return Page(content).Write(); }

}  // namespace korval::view
