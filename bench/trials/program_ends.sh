#!/usr/bin/env bash
# Ends the real program again and again, as a person leaves it, while screens
# behind hold values their fields refuse and the screen in front a new grid
# row whose cell editor is open; each run on an X server, a window manager and
# a database of its own.
#
#   bench/trials/program_ends.sh [runs] [output folder]
#
# runs: how many program ends (default 100). The output folder (default a new
# one under $TMPDIR) keeps runs.txt (a line per run), summary.txt, and the
# screenshots of the questions of the first runs (PE_SHOTS of them, default 6);
# a run that fails keeps its own folder (program folder, database, log, the
# screen when it failed).
#
# Each run, in turn by its number:
#   - the end: a stop signal (kill -TERM) or the menu's "Sign Off and Exit";
#   - the screens: the property screen ("# of Signs" 5, "Started Wardmere"
#     77/77/2020) with Setup > Areas in front ("+", Zone6 typed); a training
#     class (date "Hall B") with Setup > Beats in front ("+", Beat 9 typed);
#     or both refused screens, Areas in front;
#   - every other pair of six runs first answers the first question "No"
#     (the program must stay, with no further box), then ends it again.
# Every "Discard the changes?" question is answered "Yes" by a click. A run
# passes when the program exits 0, each refused screen was asked once, the
# program's window naming that screen as the one in front; no other box came
# after the end request; and the database holds the typed grid row, none of
# the discarded values, and passes its validation.
#
# Needs Xvfb, openbox, xdotool, xprop, xwininfo, import (ImageMagick), isql-fb
# and gfix, and the program built: scripts/build.sh Wardmere wardmere-db.
set -uo pipefail

RUNS=${1:-100}
SHOTS=${PE_SHOTS:-6}
OUT=${2:-$(mktemp -d "${TMPDIR:-/tmp}/wm-program-ends.XXXXXX")}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
cd "$(dirname "$0")/../.."
BUILD=${WM_BUILD_DIR:-build}
PASSWORD=trial-end-1
# Bounds of the waits, in milliseconds.
START_MS=30000
STEP_MS=10000
END_MS=30000
QUIET_MS=2000

for tool in Xvfb openbox xdotool xprop xwininfo import isql-fb gfix; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
for f in Wardmere wardmere-db wm_logo.bmp gds32.dll; do
  [ -e "$BUILD/bin/$f" ] || { echo "missing: $BUILD/bin/$f (scripts/build.sh Wardmere wardmere-db wm_makelogo)" >&2; exit 2; }
done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs the command until it succeeds; false once `bound` ms have passed.
within() {
  local bound=$1 end
  shift
  end=$(($(now_ms) + bound))
  until "$@"; do
    (($(now_ms) >= end)) && return 1
    sleep 0.05
  done
}

# ---------------------------------------------------------------- the X side
XPID="" WMPID="" PID=""

start_x() {
  local dpy="$RUNDIR/display"
  : >"$dpy"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$dpy" >"$RUNDIR/xvfb.log" 2>&1 &
  XPID=$!
  within 10000 test -s "$dpy" || return 1
  export DISPLAY=":$(head -1 "$dpy")"
  openbox --sm-disable >"$RUNDIR/openbox.log" 2>&1 &
  WMPID=$!
  # The window manager is up once it publishes the desktop.
  within 10000 eval 'xdotool get_desktop >/dev/null 2>&1'
}

stop_x() {
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null && wait "$WMPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  WMPID="" XPID=""
}

cleanup() {
  [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
  stop_x
}
trap 'cleanup; exit 130' INT TERM

click() { xdotool mousemove --sync "$1" "$2" click 1; }
typed() { xdotool type --delay 25 "$1"; }
shot() { import -window root "$1" 2>/dev/null; }

program_windows() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null; }
override() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }
# x y w h of a window (its client area, in screen coordinates).
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# The open menu: "x y w h", or nothing.
popup() {
  local w
  for w in $(program_windows); do
    [ "$w" = "$MAIN" ] && continue
    if override "$w" && ! xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP; then
      geometry "$w"
      return
    fi
  done
}
popup_open() { [ -n "$(popup)" ]; }
popup_other_than() { set -- $(popup); [ -n "${1:-}" ] && [ "$1" != "$NOT_X" ]; }

# The boxes and dialogs of the program: visible windows other than the main
# window and its menus.
boxes() {
  local w
  for w in $(program_windows); do
    [ "$w" = "$MAIN" ] && continue
    override "$w" || echo "$w"
  done
}
a_box() { [ -n "$(boxes)" ]; }
visible() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
gone_box() { ! visible "$1"; }

# The screen in front, as the main window's title names it ("... - [Area Names]").
front() {
  local t
  t=$(xdotool getwindowname "$MAIN" 2>/dev/null) || return
  [[ $t =~ \[([^]]*)\]$ ]] && echo "${BASH_REMATCH[1]}"
}
front_is() { [ "$(front)" = "$WANT_FRONT" ]; }

# A button of a message box: "right" (OK, No) or "second" (Yes), by click.
press() {
  set -- "$1" $(geometry "$2")
  case $1 in
  right) click $(($2 + $4 - 52)) $(($3 + $5 - 44)) ;;
  second) click $(($2 + $4 - 138)) $(($3 + $5 - 44)) ;;
  esac
}

# Menus: the first menu ("Sign On") opens by its key, Alt+S; where it opens
# tells where the menu bar's titles are (the front screen's window buttons
# move them). Titles, by their centre from that place.
declare -A TITLE=([SignOn]=27 [Setup]=82 [Property]=178 [Training]=369)
# Opens the menu `title` and clicks its item number `item` (from 0).
menu_item() {
  local title=$1 item=$2 origin x y
  xdotool key alt+s
  within $STEP_MS popup_open || { NOTE+="no menu;"; return 1; }
  set -- $(popup)
  origin=$1
  if [ "$title" != SignOn ]; then
    # With a menu open, the pointer over another title opens that one; a
    # click then would close it again.
    xdotool mousemove --sync $((origin + TITLE[$title])) 28
    NOT_X=$origin
    if ! within 1000 popup_other_than; then
      xdotool click 1
      within $STEP_MS popup_other_than || { NOTE+="no $title menu;"; return 1; }
    fi
  fi
  set -- $(popup)
  x=$(($1 + 40)) y=$(($2 + 10 + 22 * item))
  xdotool mousemove --sync $x $y
  CLICKED_AT=$(now_ms)
  xdotool click 1
  within $STEP_MS eval '! popup_open' || { NOTE+="menu stays;"; return 1; }
}

# Waits for `name` in front. Switching screens writes nothing and tells
# nothing: a box meanwhile (a field telling its refusal on its own) is answered
# OK, counted, and fails the run.
wait_front() {
  WANT_FRONT=$1
  local end=$(($(now_ms) + STEP_MS)) b
  until front_is; do
    b=$(boxes | head -1)
    if [ -n "$b" ]; then
      TOLD=$((TOLD + 1))
      NOTE+="a box as the screen changed;"
      ((RUN <= SHOTS)) && shot "$OUT/run$(printf %03d "$RUN")-told$TOLD.png"
      press right "$b"
      within $STEP_MS gone_box "$b" || { NOTE+="told box stays;"; return 1; }
      continue
    fi
    (($(now_ms) >= end)) && { NOTE+="no $1 screen;"; return 1; }
    sleep 0.05
  done
}

# The grid region's picture, to see a new row appear.
grid_picture() { import -window root -crop 420x80+0+100 +repage -format '%#' info: 2>/dev/null; }
grid_changed() { [ "$(grid_picture)" != "$GRID_BEFORE" ]; }

# "+" on the lookup screen in front, then the name typed into the cell editor.
new_row() {
  GRID_BEFORE=$(grid_picture)
  click 181 69
  within $STEP_MS grid_changed || { NOTE+="no new row;"; return 1; }
  typed "$1"
}

sign_on() {
  within $START_MS eval 'MAIN=$(xdotool search --all --onlyvisible --pid "$PID" --name Quorvane 2>/dev/null | head -1); [ -n "$MAIN" ]' ||
    { NOTE+="no main window;"; return 1; }
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  menu_item SignOn 0 || return 1
  local login
  within $STEP_MS eval 'login=$(xdotool search --all --onlyvisible --pid "$PID" --name "^Database Login$" | head -1); [ -n "$login" ]' ||
    { NOTE+="no login;"; return 1; }
  xdotool windowactivate --sync "$login" 2>/dev/null
  typed admin
  xdotool key Tab ctrl+a
  typed "$PASSWORD"
  xdotool key Return
  within $START_MS gone_box "$login" || { NOTE+="login stays;"; return 1; }
  # Signed on once the database is open; the menus are enabled right after.
  within $START_MS eval 'ls -l /proc/$PID/fd 2>/dev/null | grep -q wmmain.gdb' || { NOTE+="no database;"; return 1; }
  a_box && { NOTE+="box at sign-on;"; return 1; }
  local try
  for try in 1 2 3; do
    click $((7 + TITLE[Property])) 28
    WANT_FRONT=Property
    within 3000 front_is && return 0
  done
  NOTE+="no property screen;"
  return 1
}

property_refused() {
  click 675 265 # "# of Signs"
  typed 5
  xdotool key Tab
  click 660 415 # "Started Wardmere"
  typed 77/77/2020
}

training_refused() {
  menu_item Training 0 || return 1
  wait_front "Training Classes" || return 1
  click 560 170 # "Training Class Date"
  xdotool key ctrl+a
  typed "Hall B"
}

lookup_in_front() {
  local item=$1 screen=$2 name=$3
  menu_item Setup "$item" || return 1
  wait_front "$screen" || return 1
  new_row "$name"
}

# The end request; REQUEST is when it was made.
end_program() {
  if [ "$METHOD" = term ]; then
    REQUEST=$(now_ms)
    kill -TERM "$PID"
  else
    menu_item SignOn 0 || return 1 # "Sign Off and Exit"
    REQUEST=$CLICKED_AT
  fi
}

gone() { ! kill -0 "$PID" 2>/dev/null || [ "$(ps -o stat= -p "$PID" 2>/dev/null | cut -c1)" = Z ]; }

# Answers what the program asks until it is gone. Sets QUESTIONS, FRONTS,
# OTHER, STAYED_ON_NO, and the times.
answer_until_gone() {
  local end b kind first=1 where transient
  end_program || return 1
  end=$(($(now_ms) + END_MS))
  LAST_ANSWER=$REQUEST
  while ! gone; do
    b=$(boxes | head -1)
    if [ -z "$b" ]; then
      (($(now_ms) >= end)) && { NOTE+="does not end;"; return 1; }
      sleep 0.05
      continue
    fi
    ((FIRST_SHOWN)) || FIRST_SHOWN=$(now_ms)
    QUESTIONS=$((QUESTIONS + 1))
    where=$(front)
    # Which window it is transient for (the main window), and where it is.
    transient=$(xprop -id "$b" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ "$((transient))" = "$MAIN" ] || NOTE+="box $QUESTIONS not over the main window;"
    FRONTS+="${FRONTS:+,}$where"
    BOXES+="${BOXES:+; }[$where] at $(geometry "$b" | awk '{print $3 "x" $4 "+" $1 "+" $2}'), transient for $transient"
    ((RUN <= SHOTS)) && shot "$OUT/run$(printf %03d "$RUN")-question$QUESTIONS.png"
    kind=second
    ((NO_FIRST && first)) && kind=right
    LAST_ANSWER=$(now_ms)
    press $kind "$b"
    if ! within 3000 gone_box "$b"; then
      # Not a question: its only button is on the right.
      OTHER=$((OTHER + 1))
      QUESTIONS=$((QUESTIONS - 1))
      FRONTS=${FRONTS%,*}
      shot "$RUNDIR/other$OTHER.png"
      press right "$b"
      within 3000 gone_box "$b" || { NOTE+="a box stays;"; return 1; }
      continue
    fi
    if ((NO_FIRST && first)); then
      first=0
      # "No": the program stays, the screen in front, nothing more asked.
      if within $QUIET_MS eval 'gone || a_box'; then
        NOTE+="No did not keep the program;"
        STAYED_ON_NO=0
      else
        STAYED_ON_NO=1
        [ "$(front)" = "$where" ] || NOTE+="after No, ${where} not in front;"
        FIRST_SHOWN=0
        end_program || return 1
        end=$(($(now_ms) + END_MS))
      fi
      continue
    fi
    end=$(($(now_ms) + END_MS))
  done
  GONE_AT=$(now_ms)
}

one() { echo "SET HEADING OFF; $1;" | isql-fb -user sysdba -q "$RUNDIR/prog/wmmain.gdb" 2>&1 | tr -d ' \n'; }

# What the database holds after the end; a problem appended to NOTE.
check_database() {
  local v
  v=$(gfix -v -full -n -user sysdba "$RUNDIR/prog/wmmain.gdb" 2>&1)
  [ -z "$v" ] || NOTE+="validation: ${v//$'\n'/ };"
  if [ "$SCENARIO" != training ]; then
    v=$(one "SELECT COALESCE(NUMBER_OF_SIGNS, -1) || '/' || COALESCE(P1_TRAINING_DATE, 'none') FROM PROPERTY")
    [ "$v" = "-1/none" ] || NOTE+="property holds $v;"
    v=$(one "SELECT COUNT(*) FROM AREA WHERE AREA_NAME = 'Zone6'")/$(one "SELECT COUNT(*) FROM AREA")
    [ "$v" = "1/3" ] || NOTE+="areas Zone6/all: $v;"
  else
    v=$(one "SELECT COUNT(*) FROM BEAT WHERE BEAT_NAME = 'Beat 9'")/$(one "SELECT COUNT(*) FROM BEAT")
    [ "$v" = "1/2" ] || NOTE+="beats Beat 9/all: $v;"
  fi
  v=$(one "SELECT CLASSES_DATE || '/' || COALESCE(CLASSES_LOCATION, 'none') FROM CLASSES")
  [ "$v" = "2026-04-01/none" ] || NOTE+="class holds $v;"
  v=$(one "SELECT COUNT(*) FROM PROPERTY")/$(one "SELECT COUNT(*) FROM CLASSES")
  [ "$v" = "1/1" ] || NOTE+="properties/classes: $v;"
}

# ------------------------------------------------- the database of every run
TEMPLATE="$OUT/template.gdb"
if [ ! -f "$TEMPLATE" ]; then
  echo "$PASSWORD" | "$BUILD/bin/wardmere-db" create "$TEMPLATE" admin >/dev/null || exit 2
  isql-fb -user sysdba -q "$TEMPLATE" <<'EOF' || exit 2
INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (901, 'AAB South');
INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (911, 901, 'AA South 2');
INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (921, 'AA Motel');
INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (931, 'AA Pending');
INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID,
  DATE_LAST_MODIFIED, MODIFIED_LAST_BY)
  VALUES (GEN_ID(GEN_PROPERTY_ID, 1), 'Birch Court', 901, 911, 921, 931, '2001-02-03', 'old');
INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE) VALUES (GEN_ID(GEN_CLASSES_ID, 1), 'admin', '2026-04-01');
COMMIT;
EOF
fi

# -------------------------------------------------------------------- runs
RESULTS="$OUT/runs.txt"
: >"$RESULTS"
echo "output: $OUT"
for ((RUN = 1; RUN <= RUNS; RUN++)); do
  case $(((RUN - 1) % 2)) in 0) METHOD=term ;; 1) METHOD=menu ;; esac
  case $(((RUN - 1) / 2 % 3)) in 0) SCENARIO=property ;; 1) SCENARIO=training ;; 2) SCENARIO=both ;; esac
  NO_FIRST=$(((RUN - 1) / 6 % 2))
  case $SCENARIO in
  property) EXPECTED="Property" ;;
  training) EXPECTED="Training Classes" ;;
  both) EXPECTED="Training Classes,Property" ;;
  esac
  ((NO_FIRST)) && EXPECTED="${EXPECTED%%,*},$EXPECTED"

  RUNDIR="$OUT/run$(printf %03d "$RUN")"
  rm -rf "$RUNDIR"
  mkdir -p "$RUNDIR/prog" "$RUNDIR/config" "$RUNDIR/runtime"
  chmod 700 "$RUNDIR/runtime"
  # The program folder: the program (a link to the built one where the file
  # system allows), single-user mode, the logo, a settings file, the database.
  ln "$BUILD/bin/Wardmere" "$RUNDIR/prog/Wardmere" 2>/dev/null || cp "$BUILD/bin/Wardmere" "$RUNDIR/prog/Wardmere"
  cp -P "$BUILD/bin/gds32.dll" "$BUILD/bin/wm_logo.bmp" "$RUNDIR/prog/"
  : >"$RUNDIR/prog/Wardmere.ini"
  install -m 600 "$TEMPLATE" "$RUNDIR/prog/wmmain.gdb"

  NOTE="" HUNG=0 QUESTIONS=0 FRONTS="" BOXES="" OTHER=0 TOLD=0 STAYED_ON_NO=- RC=- REQUEST=0 FIRST_SHOWN=0 GONE_AT=0 LAST_ANSWER=0 MAIN=""
  ok=1
  if start_x; then
    XDG_CONFIG_HOME="$RUNDIR/config" XDG_RUNTIME_DIR="$RUNDIR/runtime" \
      "$RUNDIR/prog/Wardmere" >"$RUNDIR/program.log" 2>&1 &
    PID=$!
    sign_on || ok=0
    if ((ok)) && [ "$SCENARIO" != training ]; then property_refused || ok=0; fi
    if ((ok)) && [ "$SCENARIO" != property ]; then training_refused || ok=0; fi
    if ((ok)); then
      if [ "$SCENARIO" = training ]; then lookup_in_front 2 "Beat Names" "Beat 9" || ok=0
      else lookup_in_front 1 "Area Names" Zone6 || ok=0; fi
    fi
    a_box && { NOTE+="a box before the end;"; ok=0; }
    ((ok)) && { answer_until_gone || ok=0; }
    HUNG=0
    if ! gone; then
      shot "$RUNDIR/left.png"
      kill -KILL "$PID" 2>/dev/null
      HUNG=1
      NOTE+="killed by the trial;"
    fi
    wait "$PID" 2>/dev/null
    RC=$?
    PID=""
  else
    NOTE+="no X server;"
    ok=0
  fi
  stop_x

  # A crash: ended by a signal of its own (a segmentation fault is 139, an abort 134).
  CRASH=0
  [ "$RC" != - ] && ((RC > 128 && !HUNG)) && CRASH=1
  END=- ASKED=- AFTER=-
  if ((GONE_AT > 0)); then END=$((GONE_AT - REQUEST)) AFTER=$((GONE_AT - LAST_ANSWER)); fi
  ((FIRST_SHOWN > 0)) && ASKED=$((FIRST_SHOWN - REQUEST))
  ((ok)) && check_database
  WANTED=$(tr ',' '\n' <<<"$EXPECTED" | wc -l)
  MISCOUNT=0
  ((ok && QUESTIONS != WANTED)) && MISCOUNT=1
  ASKED_OK=1
  [ "$FRONTS" = "$EXPECTED" ] || { ASKED_OK=0; NOTE+="wanted [$EXPECTED];"; }
  ((OTHER == 0)) || ASKED_OK=0
  ((NO_FIRST)) && [ "$STAYED_ON_NO" != 1 ] && ASKED_OK=0
  PASS=1
  ((ok && !CRASH && ASKED_OK)) && [ "$RC" = 0 ] && [ -z "$NOTE" ] || PASS=0
  line=$(printf 'run %3d %-4s %-8s no-first=%d rc=%s crash=%d questions=%d/%d miscount=%d fronts=[%s] told=%d other=%d end=%sms asked-after=%sms gone-after-answer=%sms %s %s' \
    "$RUN" "$METHOD" "$SCENARIO" "$NO_FIRST" "$RC" "$CRASH" "$QUESTIONS" "$WANTED" "$MISCOUNT" \
    "$FRONTS" "$TOLD" "$OTHER" "$END" "$ASKED" "$AFTER" "$([ $PASS = 1 ] && echo ok || echo FAIL)" "$NOTE")
  echo "$line" | tee -a "$RESULTS"
  echo "  boxes: $BOXES" >>"$RESULTS"
  if ((PASS)); then
    rm -rf "$RUNDIR"
  else
    shot "$RUNDIR/failed.png" 2>/dev/null
  fi
done

# ----------------------------------------------------------------- summary
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }
maximum() { sort -n | tail -1; }
runs=$(grep -c '^run' "$RESULTS")
crashes=$(grep -c 'crash=1' "$RESULTS")
failed=$(grep -c ' FAIL' "$RESULTS")
miscount=$(grep -c 'miscount=1' "$RESULTS")
ends=$(grep -o ' end=[0-9]*ms' "$RESULTS" | tr -dc '0-9\n')
askeds=$(grep -o 'asked-after=[0-9]*ms' "$RESULTS" | tr -dc '0-9\n')
afters=$(grep -o 'gone-after-answer=[0-9]*ms' "$RESULTS" | tr -dc '0-9\n')
{
  echo "runs: $runs"
  echo "crashes: $crashes"
  echo "runs whose questions differ from the refused screens' count: $miscount"
  echo "failed runs (any check): $failed"
  echo "end request to program gone (the trial's answers included): median $(median <<<"$ends") ms, max $(maximum <<<"$ends") ms"
  echo "end request to the first question shown: median $(median <<<"$askeds") ms, max $(maximum <<<"$askeds") ms"
  echo "last answer (its click) to program gone: median $(median <<<"$afters") ms, max $(maximum <<<"$afters") ms"
} | tee "$OUT/summary.txt"
