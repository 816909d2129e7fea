// The plotters' command line.
#include "plotwindow/PlotCommandLine.h"

#include "plotwindow/PlotExport.h"
#include "plotwindow/PlotExportCommand.h"
#include "services/options/CommandLine.h"

namespace {

// Turns the arguments into an SPlotCommandLine in two stages. The option library first fills the
// variables bound to it; then, for an export only, come the checks that depend on the values: the
// size, the output format and exactly one document. The first check that fails ends the parse with
// the status Refuse returns, and -1 tells the caller to go on.
std::string Quoted(const std::string& text)
{
	return "\"" + text + "\"";
}

// Two types named a and b give "a|b"; no types give an empty string, which the callers below test
// for beforehand.
std::string PlotNames(const std::vector<SExportPlotType>& types)
{
	std::string names;
	for (const SExportPlotType& type : types)
		names += (names.empty() ? "" : "|") + std::string(type.name);
	return names;
}

} // namespace

int ParsePlotCommandLine(int argc, char** argv, const char* name, const char* summary,
                         const std::vector<SExportPlotType>& types, SPlotCommandLine* command)
{
	*command = SPlotCommandLine();
	const std::string program = name;
	CommandLine line(name, std::string(summary) +
	                           " Opens its window on the plot documents named, or with --export "
	                           "writes a document's plot to a PNG, SVG or PDF file and shows no "
	                           "window.");
	CLI::App& options = line.Options();
	options.footer("An export:\n  " + program + " --export OUT.{png,svg,pdf}" +
	               (types.empty() ? "" : " [--plot " + PlotNames(types) + "]") +
	               " [--size WIDTHxHEIGHT] DOCUMENT");
	// Output, plot and files are bound to the caller's structure, so parsing writes straight into
	// it; the size is kept as text and converted afterwards.
	SExportCommand& exported = command->exported;
	CLI::Option* exportOption =
	    options.add_option("--export", exported.output, "write the plot of DOCUMENT to OUT")
	        ->type_name("OUT");
	// A program of one plot takes --plot too, and names no other.
	options
	    .add_option("--plot", exported.plot,
	                types.empty()
	                    ? "the program has one plot"
	                    : "the plot exported (" + std::string(types[0].name) + " when not given)")
	    ->type_name(types.empty() ? "NAME" : PlotNames(types))
	    ->needs(exportOption);
	std::string size;
	options
	    .add_option("--size", size,
	                "the export's size in pixels, each side from 1 to " +
	                    std::to_string(kMaxExportSide) + "; else the plot's in a new window")
	    ->type_name("WIDTHxHEIGHT")
	    ->needs(exportOption);
	options.add_option("FILE", command->files,
	                   "plot documents to open (with --export, the one "
	                   "exported)");
	// Zero counts as an exit status too, so only a negative result goes on to the checks below.
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	command->exporting = exportOption->count() > 0;
	if (!command->exporting)
		return -1;
	// Without --size the width and height stay 0, as the reset at the top left them.
	if (!size.empty() && !ParseExportSize(size, &exported.width, &exported.height))
		return line.Refuse("bad size " + Quoted(size) + ": give WIDTHxHEIGHT, each from 1 to " +
		                   std::to_string(kMaxExportSide));
	if (ExportFormatOf(exported.output) == kExportUnknown)
		return line.Refuse(UnknownExportFormat(exported.output));
	if (command->files.empty())
		return line.Refuse("no document to export");
	if (command->files.size() > 1)
		return line.Refuse("one document at a time: " + Quoted(command->files[0]) + " and " +
		                   Quoted(command->files[1]));
	// Exactly one name is left here, none and several having been refused above.
	exported.document = command->files[0];
	return -1;
}
