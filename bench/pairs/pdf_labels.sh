#!/usr/bin/env bash
# Mailing labels to PDF: 100,000 labels of a generated list on 3x10 sheets
# (3,334 pages), as a preview (--no-count), median of 3 runs; and 10,000
# labels, to show that the peak memory hardly grows with the labels.
# Times are CPU seconds (user + system): on a shared machine wall time
# measures the other jobs.
# The reference is glabels-3-batch (when installed) printing the same
# addresses, exported as CSV, through a merge document written here: the
# same 3x10 sheet given inline as its template, one text object of the
# label's lines, and a CSV merge keyed by the heading row. Its PDF is
# checked to hold the addresses before it is timed. glabels-3-batch grows
# faster than the labels (here 2,000 labels: 5 s and 390 MB; 4,000: 34 s
# and 1.4 GB; 10,000 did not end in 500 s), so it is run only up to
# GLABELS_MAX_LABELS (2,000 unless set); above that its columns read "-".
#
#   ZANT_BUILD=build/rel BENCH_DIR=/tmp/bench bench/pairs/pdf_labels.sh
set -euo pipefail
: "${ZANT_BUILD:?a Release build folder}" "${BENCH_DIR:?a scratch folder}"
zant=$(realpath "$ZANT_BUILD/zant")
zantgen=$(realpath "$ZANT_BUILD/bench/zantgen")
mkdir -p "$BENCH_DIR"
cd "$BENCH_DIR"
export XDG_CONFIG_HOME="$BENCH_DIR/conf" PAPERSIZE=letter

# median_run OUT CMD...: "cpu_seconds peak_MB" of the median of 3 runs.
median_run() {
  local out=$1; shift
  for _ in 1 2 3; do
    /usr/bin/time -f "%U %S %M" -o time.txt "$@" >/dev/null 2>err.txt || { cat err.txt >&2; return 1; }
    awk '{printf "%.2f %d\n", $1 + $2, $3}' time.txt
  done | sort -n | sed -n 2p | awk '{printf "%.2f %.0f\n", $1, $2 / 1024}' >"$out"
}

# merge_document CSV: a gLabels 3 document for the letter-3x10 sheet
# (Avery 5160 size) merging CSV; the template is inline, so the document
# needs no template database.
merge_document() {
  cat <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="3x10" size="US-Letter" description="Address labels 3x10">
    <Label-rectangle id="0" width="2.625in" height="1in" round="0in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.1875in" y0="0.5in" dx="2.75in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="0.1in" y="0.08in" w="2.4in" h="0.84in" justify="Left" valign="Top" auto_shrink="True"
                 a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="DejaVu Sans" font_size="9" font_weight="Regular" font_italic="False" color="0x000000ff"
            line_spacing="1"><Field name="First Name"/> <Field name="Last Name"/><NL/><Field name="Attention"/><NL/><Field name="Street"/><NL/><Field name="City"/>, <Field name="State"/> <Field name="ZIP"/><NL/><Field name="Country"/></Span>
    </Object-text>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$1"/>
</Glabels-document>
XML
}

# reference COUNT: "cpu_seconds peak_MB" of glabels-3-batch, or "- -".
reference() {
  local count=$1
  if ! command -v glabels-3-batch >/dev/null || [ "$count" -gt "${GLABELS_MAX_LABELS:-2000}" ]; then
    echo "- -"
    return
  fi
  "$zant" export "L$count" --format csv -o "L$count.csv" 2>/dev/null
  merge_document "L$count.csv" >"L$count.glabels"
  median_run ref.txt glabels-3-batch -o "ref$count.pdf" "L$count.glabels"
  # A merge that found no fields prints blank labels: not a comparison.
  local first
  first=$(awk -F, 'NR == 2 {print $4; exit}' "L$count.csv" | tr -d '"')
  if ! pdftotext -l 1 "ref$count.pdf" - 2>/dev/null | grep -qF -- "$first"; then
    echo "pdf_labels: glabels' PDF lacks the addresses" >&2
    echo "- -"
    return
  fi
  cat ref.txt
}

for count in 100000 10000 2000; do
  rm -f "L$count".*
  "$zantgen" "L$count.LST" "$count" --seed 7 >/dev/null
  median_run ours.txt "$zant" labels "L$count" --sheet letter-3x10 --no-count -o "L$count.pdf"
  read -r ours_s ours_mb <ours.txt
  read -r ref_s ref_mb < <(reference "$count")
  ratio=-
  if [ "$ref_s" != "-" ]; then
    ratio=$(awk -v a="$ours_s" -v b="$ref_s" 'BEGIN{printf "%.2f", a / b}')
  fi
  printf 'pdf_labels_%dk\t%s\tglabels-3-batch\t%s\t%s\t%s\n' $((count / 1000)) "$ours_s" "$ref_s" "$ratio" "$ours_mb"
  # An "if", not "&&": a missing reference must not become the exit status.
  if [ "$ref_mb" != "-" ]; then
    echo "pdf_labels_$((count / 1000))k: glabels-3-batch peak ${ref_mb} MB" >&2
  fi
done
