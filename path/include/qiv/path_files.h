// The path analysis of a whole file, for every tool that runs it (qivk path, the Python module):
// a CLSF file's records or an NC program's lines read as the conversions read them (batch/records.h) and analysed. The caller opens the file and
// reports its problems; nothing here looks at the environment or prints.
#ifndef QIV_PATH_FILES_H
#define QIV_PATH_FILES_H

#include <cstdio>

#include "convert.h"
#include "machine_row.h"
#include "qiv/path.h"

// The threads to read a file's records on: requested, but never more than 8 (the pass over the
// rows is one thread, so more would only hold more records in memory); 0 or less asks for the
// default, the cores but at most 4.
int path_reading_jobs(int requested);

// Reads input (opened in binary mode) to its end on jobs threads and analyses every record the
// CLSF conversion converts, or every line piece of the NC program, in file order: analysed rows
// go to sink, and summary gets the analysis' summary (its file is left to the caller). done with
// the count of line pieces, or input_unreadable (errno as the read left it). machine and options
// must pass path_check.
ConversionResult analyse_clsf_file(std::FILE* input, const MachineRow& machine, const PathOptions& options,
                                   int jobs, PathSink sink, PathSummary& summary);
ConversionResult analyse_nc_file(std::FILE* input, const MachineRow& machine, const PathOptions& options,
                                 int jobs, PathSink sink, PathSummary& summary);

#endif
