#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with warnings as errors and
# runs every test; then runs the data and model tests once more under the address and
# undefined-behaviour sanitizers, where a slip in the containers would otherwise go unseen,
# and the tests of what runs on several threads (loading with its progress and cancel,
# filtering, sorting, export) under the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh

# Every preset compiles through ccache (CMakeLists.txt), its cache in the user's cache
# folder, so that a run on a machine that built before compiles only what changed. Paths
# are hashed relative to this checkout and its folder is left out of the hash, so a
# clone in another folder hits the same entries.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
ccache --zero-stats >/dev/null

cmake --preset ci
cmake --build --preset ci
# The setup script installed Xvfb and openbox, and the validators and lintian: an X11 or
# packaging test that finds them missing fails here instead of skipping.
MB_REQUIRE_X11_TESTS=1 MB_REQUIRE_TOOLS=1 ctest --preset ci -j2

sanitized=(test_dyn_array test_text_number_date test_line_fields test_text_dictionary test_column_text_cache test_elementy
           test_export_reader test_input_file test_parallel_load test_read_progress test_material_base_model
           test_material_base_loader test_table_export test_material_base_window test_base_window_loading
           test_filter_panel test_base_window_input test_hint_timing test_help
           test_grid_geometry test_grid_rules test_grid test_tzip test_document_archive test_archive_commands
           test_material_summary test_window_layout test_clipboard_table test_csv_export
           test_xlsx_export test_base_window_summary test_overflowing_totals
           test_table_export_outside test_window_tab_order test_dimension_summary test_base_window_groups
           test_base_window_accessibility test_column_value_filters test_base_window_value_filters
           test_filter_description test_grid_report
           test_chart_data test_chart_window
           test_saved_views test_base_window_views
           test_column_sort test_base_window_column_sort
           test_column_store test_views_read_columns test_row_totals)
cmake --preset asan
cmake --build --preset asan --target "${sanitized[@]}"
pattern="^($(IFS='|'; echo "${sanitized[*]}"))\$"
ctest --preset asan -j2 -R "$pattern"

threaded=(test_parallel_load test_read_progress test_export_reader test_input_file test_elementy test_table_export
          test_material_base_model test_material_base_loader test_column_store test_row_totals)
cmake --preset tsan
cmake --build --preset tsan --target "${threaded[@]}"
pattern="^($(IFS='|'; echo "${threaded[*]}"))\$"
ctest --preset tsan -j2 -R "$pattern"

ccache --show-stats
