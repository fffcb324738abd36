#!/usr/bin/env bash
# Grabs the README's pictures of the program's windows. The window tests
# build their own embedded databases with the tests' fixture data (a chart
# with a fiscal cycle, banks, the code tables, payers) and save a picture of
# each window; this script runs them (under Xvfb when it is installed, else
# on Qt's offscreen platform) and copies the chosen pictures to docs/screens.
# No fixture data is ever part of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
pictures=(
  cr_main_window cr_start_page
  cr_departments_tool cr_payment_types_tool
  cr_reporting_categories_tool cr_customer_categories_tool cr_payer_window
  cr_summary_codes_tool cr_bank_account_funds_dialog
  cr_transaction_codes_window cr_quick_codes_tool cr_copy_transaction_codes
)
run=()
if command -v xvfb-run >/dev/null 2>&1; then
  run=(xvfb-run -a)
  export QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
(cd build && "${run[@]}" ctest -j"$(nproc)" -R '^(cr_|kys_)' --output-on-failure >/dev/null) || true
mkdir -p docs/screens
for p in "${pictures[@]}"; do
  if [[ -f build/screens/$p.png ]]; then
    cp "build/screens/$p.png" docs/screens/
  else
    echo "no picture $p (its window test did not save one)" >&2
  fi
done
