#!/usr/bin/env bash
# Two users of one site team who share a folder, as a team works: a group of
# their own, a setgid folder of that group, umask 002. Run as root by
# tools/package/test_deb.sh once the package is installed: makes the two users
# (each with a private data folder in a home of their own) and removes them
# however the script ends. What one user plants in the shared folder (a link,
# a folder swapped for a link while the other works) must never make the
# other's ordinary commands read or write anywhere else, and nothing one user
# writes there may be changed by the other in the writer's name.
# Closes with "Shared folder: N passed, N failed".
#
# For a new case: as_user / cli_a / cli_b run a command as one of the users in
# the shared folder (cli_private_a in A's own data folder), check records it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/checks.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "Shared folder: skipped: making two users needs root"
  exit 0
fi
command -v cx40215-cli >/dev/null || { echo "no installed cx40215-cli: install the package first" >&2; exit 2; }

work="$(mktemp -d)"
chmod 755 "$work"
team="cxteam$$"
a="cxa$$"
b="cxb$$"
made_users=()
background=()  # processes of ours still running, ended by their id
cleanup() {
  local pid user
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  for user in "${made_users[@]}"; do userdel "$user" >/dev/null 2>&1 || true; done
  getent group "$team" >/dev/null && groupdel "$team" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

groupadd "$team"
for user in "$a" "$b"; do
  useradd --no-create-home --home-dir "$work/$user" --shell /usr/sbin/nologin --user-group --groups "$team" "$user"
  made_users+=("$user")
  install -d -o "$user" -g "$user" -m 700 "$work/$user"
done
# The team's folder: setgid, so what anyone makes in it belongs to the team's group.
site="$work/site"
install -d -o root -g "$team" -m 2775 "$site"
projects="$site/PROJECTS"
private_a="$work/$a/.local/share/cx40215/PROJECTS"

as_user() {  # user, command...: as that user, with the team's group and umask 002
  local user="$1"
  shift
  setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i HOME="$work/$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    sh -c 'umask 002; exec "$@"' sh "$@"
}
cli_a() { as_user "$a" timeout 60 cx40215-cli --root "$site" "$@"; }
cli_b() { as_user "$b" timeout 60 cx40215-cli --root "$site" "$@"; }
cli_private_a() { as_user "$a" timeout 60 cx40215-cli "$@"; }
# A's output of the last command that should have failed, kept for the reader.
said() { sed 's/^/      /' "$work/said"; }
fails_naming() {  # text the refusal must hold, command...
  local text="$1"
  shift
  if "$@" > "$work/said" 2>&1; then said; return 1; fi
  grep -qF -- "$text" "$work/said" || { said; return 1; }
}
mode_of() { stat -c %a "$1"; }

echo "== two users of one team in a shared setgid folder (umask 002) =="
# A's private configuration, which nothing done in the shared folder may reach.
cli_private_a new Private >/dev/null
cli_private_a set Private MTCPs_IP4=77 >/dev/null
private_state() { (cd "$private_a" && find . -printf '%p %s %T@\n' | sort && cat Private/ParGen.xml); }
private_state > "$work/private-before"
private_untouched() { private_state | cmp -s - "$work/private-before"; }

cli_a new Team >/dev/null
shared_works() {
  cli_b set Team MTCPs_IP4=30 >/dev/null &&
    grep -q '<MTCPs_IP4>30</MTCPs_IP4>' "$projects/Team/ParGen.xml" &&
    [ "$(stat -c %G "$projects/Team/ParGen.xml")" = "$team" ]
}
check "both users write the team's configuration, which keeps the team's group" shared_works

# A lock file that another user replaced by a link is refused, naming it.
lock_link_refused() {
  rm -f "$projects/Team/.cx40215.lock"
  as_user "$b" ln -s "$private_a/Private/ParGen.xml" "$projects/Team/.cx40215.lock"
  fails_naming "$projects/Team/.cx40215.lock" cli_a set Team MTCPs_IP4=99 && private_untouched
  local status=$?
  rm -f "$projects/Team/.cx40215.lock"
  return $status
}
check "a lock file replaced by a link is refused, naming it" lock_link_refused

# Another user's link in PROJECTS, to A's private configuration: no command of
# A's writes through it; each refuses it, naming it.
as_user "$b" ln -s "$private_a/Private" "$projects/Planted"
planted_refused() {
  local command
  for command in "set Planted MTCPs_IP4=99" "build Planted" "update Planted --ip 127.0.0.1 --option 2"; do
    # shellcheck disable=SC2086
    fails_naming "$projects/Planted" cli_a $command || { echo "    $command"; return 1; }
  done
  private_untouched
}
check "a configuration folder that is another user's link is refused, naming it" planted_refused

listed_as_refused() {
  cli_a list > "$work/said" 2> "$work/said-err" || { said; return 1; }
  grep -qx Team "$work/said" && ! grep -q Planted "$work/said" &&
    grep -q "$projects/Planted.*symbolic link" "$work/said-err" || { said; sed 's/^/      /' "$work/said-err"; return 1; }
}
check "the listing names the link as refused, never as a configuration" listed_as_refused

plan_refuses_link() {
  printf 'Name,Node\nPlanted,5\n' > "$work/plan.csv"
  chmod 644 "$work/plan.csv"
  fails_naming "$projects/Planted" cli_a plan apply "$work/plan.csv" --dry-run &&
    fails_naming "$projects/Planted" cli_a plan apply "$work/plan.csv" && private_untouched
}
check "a plan naming the link refuses it, in its dry run too" plan_refuses_link

# A configuration whose bin folder another user replaced by a link.
cli_a new Binned >/dev/null
bin_link_refused() {
  as_user "$b" sh -c "rm -rf '$projects/Binned/bin' && ln -s '$private_a/Private' '$projects/Binned/bin'"
  fails_naming "$projects/Binned/bin" cli_a build Binned && private_untouched
}
check "a bin folder that is a link is refused, naming it" bin_link_refused

# .removed made a link: --remove-missing would move the team's configurations into A's private folder.
removed_link_refused() {
  as_user "$b" ln -s "$private_a" "$projects/.removed"
  printf 'Name\nTeam\n' > "$work/keep.csv"
  chmod 644 "$work/keep.csv"
  fails_naming "$projects/.removed" cli_a plan apply "$work/keep.csv" --remove-missing
  local status=$?
  rm -f "$projects/.removed"
  [ "$status" -eq 0 ] && [ -d "$projects/Swap/bin" ] && private_untouched
}
cli_a new Swap >/dev/null
check ".removed that is a link is refused, naming it, and nothing is moved" removed_link_refused

# A rename onto another user's link that leads nowhere: the dry run does not say "renamed".
rename_onto_link_refused() {
  as_user "$b" ln -s "$work/nowhere" "$projects/Target"
  printf 'Name,Rename_To\nSwap,Target\n' > "$work/rename.csv"
  chmod 644 "$work/rename.csv"
  fails_naming "$projects/Target" cli_a plan apply "$work/rename.csv" --dry-run &&
    fails_naming "$projects/Target" cli_a plan apply "$work/rename.csv" && [ -d "$projects/Swap" ]
  local status=$?
  rm -f "$projects/Target"
  return $status
}
check "a rename onto a link is refused in the dry run and the apply" rename_onto_link_refused

# The swap: while A writes the team's configuration again and again, B swaps
# its folder for a link to A's private one and back, as fast as it can. A's
# writes land in the team's folder or are refused; none reaches A's folder.
swap_race() {
  cli_a new Raced >/dev/null || return 1
  as_user "$b" sh -c '
    p="$1"; target="$2"; i=0
    end=$(( $(date +%s) + 30 ))
    while [ $i -lt 20000 ] && [ "$(date +%s)" -lt "$end" ] && [ ! -e "$p/.stop-swap" ]; do
      mv -T "$p/Raced" "$p/Raced.real" 2>/dev/null && ln -s "$target" "$p/Raced" &&
        rm -f "$p/Raced" && mv -T "$p/Raced.real" "$p/Raced"
      i=$((i + 1))
    done' sh "$projects" "$private_a/Private" &
  background+=("$!")
  local k
  for k in $(seq 1 60); do cli_a set Raced "MTCPs_IP4=$((k % 200 + 1))" >/dev/null 2>&1 || true; done
  touch "$projects/.stop-swap"
  wait "${background[-1]}" 2>/dev/null || true
  rm -f "$projects/.stop-swap"
  private_untouched
}
check "a folder swapped for a link while A writes changes nothing of A's" swap_race

# Files that speak for their writer: nobody else may write them.
record_for_writer_alone() {
  cli_a build Team >/dev/null || return 1
  cli_a update Team --ip 127.0.0.1 --option 2 >/dev/null 2>&1 || true
  local file
  for file in "$projects/Team/.cx40215.lock" "$projects/.cx40215.lock" "$projects/Team/Update_Log.csv"; do
    [ "$(mode_of "$file")" = 644 ] || { echo "    $file is $(mode_of "$file")"; return 1; }
  done
  local before
  before="$(md5sum < "$projects/Team/Update_Log.csv")"
  fails_naming "belongs to another user" cli_b update Team --ip 127.0.0.1 --option 2 &&
    [ "$(md5sum < "$projects/Team/Update_Log.csv")" = "$before" ]
}
check "the record and lock files are 0644 under umask 002, and another user cannot add to A's record" record_for_writer_alone

# An output A writes over B's link is a new file of A's, with a new file's mode.
output_over_link() {
  as_user "$b" sh -c "umask 077; echo B > '$site/.secret'; ln -s '$site/.secret' '$site/record.html'"
  cli_a report Team -o "$site/record.html" >/dev/null &&
    [ ! -L "$site/record.html" ] && [ "$(mode_of "$site/record.html")" = 664 ] &&
    [ "$(stat -c %U "$site/record.html")" = "$a" ] && [ "$(cat "$site/.secret")" = B ] &&
    [ "$(mode_of "$site/.secret")" = 600 ]
}
check "an output written over another user's link gets a new file's mode" output_over_link

# A lead's data folder: A's own (an update runs only from a folder nobody else
# can change), its PROJECTS the team's (made under umask 002, so B writes
# there). A's updates keep the images they load in loaded/, and a restore keeps
# the files it replaces in previous/. What B plants there is refused, named.
lead="$work/lead"
install -d -o "$a" -g "$team" -m 2755 "$lead"
kept="$lead/PROJECTS/Kept"
cli_lead() { as_user "$a" timeout 60 cx40215-cli --root "$lead" "$@"; }
lead_setup() {
  cli_lead new Kept >/dev/null && cli_lead build Kept >/dev/null &&
    cli_lead update Kept --ip 127.0.0.1 --option 2 --limit 20 >/dev/null 2>&1 &&
    cli_lead set Kept MTCPs_IP4=31 >/dev/null && cli_lead build Kept >/dev/null &&
    cli_lead update Kept --ip 127.0.0.1 --option 2 --limit 20 >/dev/null 2>&1 &&
    cli_lead restore Kept --loaded 1 >/dev/null 2>&1 &&
    [ "$(find "$kept/loaded" -name '*.bin' | wc -l)" -eq 2 ] && [ -d "$kept/previous" ] &&
    [ "$(mode_of "$kept/loaded")" = 2775 ]
}
check "A's updates in the team's folder keep their images, and a restore the files it replaced" lead_setup
# The files build the first image again; the converter holds the second.
now_image="$kept/loaded/$(sha256sum < "$kept/bin/bank.bin" | cut -d' ' -f1).bin"
last_image="$(find "$kept/loaded" -name '*.bin' ! -path "$now_image" | head -n 1)"
state="$(find "$kept/previous" -mindepth 1 -maxdepth 1 | head -n 1)"
# What a refused command must leave as it was (its record may say it was refused).
kept_state() { (cd "$kept" && find . ! -name Update_Log.csv ! -name .cx40215.lock -printf '%p %y %m %s\n' | sort && cat ParGen.xml); }
# Each of A's commands refuses, naming Planted; neither A's private files nor
# the configuration change.
refuse_all() {  # planted path, command lines...
  local planted="$1" command before
  shift
  before="$(kept_state)"
  for command in "$@"; do
    # shellcheck disable=SC2086
    fails_naming "$planted" cli_lead $command || { echo "    $command"; return 1; }
  done
  private_untouched && [ "$(kept_state)" = "$before" ] || { echo "    changed"; return 1; }
}
plant() {  # as B: the path moved aside (into the configuration's folder), a link to A's private file or folder in its place
  as_user "$b" sh -c 'mv -T "$1" "$3/.aside" && ln -s "$2" "$1"' sh "$1" "$2" "$kept"
}
unplant() { as_user "$b" sh -c 'rm -f "$1" && mv -T "$2/.aside" "$1"' sh "$1" "$kept"; }
planted_check() {  # description, planted path, link target, command lines...
  local what="$1" planted="$2" target="$3"
  shift 3
  plant "$planted" "$target" || return 1
  check "$what" refuse_all "$planted" "$@"
  unplant "$planted"
}
lead_update="update Kept --ip 127.0.0.1 --option 2 --limit 20"
planted_check "loaded/ that another user made a link is refused by update, status, diff and restore" \
  "$kept/loaded" "$private_a/Private" "$lead_update" "status Kept" "diff Kept --loaded" "restore Kept --loaded 2"
planted_check "a kept image that another user made a link to A's file is refused, never written through" \
  "$last_image" "$private_a/Private/ParGen.xml" \
  "status Kept" "diff Kept --loaded" "restore Kept --loaded 2" "restore Kept --loaded 2 --dry-run"
planted_check "the image an update keeps, made a link by another user, is refused, never written through" \
  "$now_image" "$private_a/Private/ParGen.xml" "$lead_update"
planted_check "previous/ that another user made a link is refused by restore" \
  "$kept/previous" "$private_a/Private" "restore Kept --previous" "restore Kept --loaded 2"
planted_check "a state in previous/ that another user made a link to A's configuration is refused" \
  "$state" "$private_a/Private" "restore Kept --previous"
# A kept image that another user wrote again, with the same bytes, writable by the team.
group_writable() {  # kept image, command lines...
  local image="$1"
  shift
  as_user "$b" sh -c 'cp "$1" "$1.copy" && chmod 664 "$1.copy" && mv -f "$1.copy" "$1"' sh "$image" &&
    refuse_all "$image" "$@"
  local status=$?
  # A's own again, with the mode A's update gives it.
  as_user "$a" sh -c 'cp "$1" "$1.copy" && chmod 644 "$1.copy" && mv -f "$1.copy" "$1"' sh "$image"
  return $status
}
check "a kept image that the group can write is refused, named" \
  group_writable "$last_image" "status Kept" "diff Kept --loaded" "restore Kept --loaded 2"
check "the image an update keeps, there already but writable by the group, is refused" \
  group_writable "$now_image" "$lead_update"
# A removed configuration whose folder in .removed another user made a link.
removed_link() {
  printf 'Name\nKept\n' > "$work/lead.csv"
  chmod 644 "$work/lead.csv"
  cli_lead new Gone >/dev/null && cli_lead plan apply "$work/lead.csv" --remove-missing --yes >/dev/null || return 1
  local folder
  folder="$(find "$lead/PROJECTS/.removed" -mindepth 1 -maxdepth 1 -name 'Gone *')"
  as_user "$b" sh -c 'mv -T "$1" "$1.aside" && ln -s "$2" "$1"' sh "$folder" "$private_a/Private" || return 1
  fails_naming "$folder" cli_lead restore --removed Gone && private_untouched && [ ! -e "$lead/PROJECTS/Gone" ] &&
    [ ! -L "$lead/PROJECTS/Gone" ]
  local status=$?
  as_user "$b" sh -c 'rm -f "$1" && mv -T "$1.aside" "$1"' sh "$folder"
  return $status
}
check "a removed configuration that another user made a link is refused by restore --removed" removed_link
lead_works_again() {
  local command
  cli_lead diff Kept --loaded > "$work/said" 2>&1
  grep -q 'IP: 192.168.0.31 -> 192.168.0.10' "$work/said" || { said; return 1; }
  for command in "restore Kept --previous" "restore --removed Gone" "$lead_update" "status Kept"; do
    # shellcheck disable=SC2086
    cli_lead $command > "$work/said" 2>&1 || { said; echo "    $command"; return 1; }
  done
}
check "with the links gone, A's status, diff and restores work again" lead_works_again

check "A's private configuration is as it was" private_untouched
echo "Shared folder: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
