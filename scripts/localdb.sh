# Sourced by scripts/run: the local database of a user without a configuration. A private MariaDB server in
# $XDG_DATA_HOME/zorvix/mariadb (default ~/.local/share/zorvix/mariadb) on 127.0.0.1, the database `zorvix`
# with a regular and an administrator login, the maker's tables and the demo data set. The server keeps
# running after the program ends; later runs start it again when it is not running.
#
# Needs scripts/mariadb.sh sourced first.

zorvix_config_path() {
    if [[ -n ${ZORVIX_CONFIG:-} ]]; then
        echo "$ZORVIX_CONFIG"
    else
        echo "${XDG_CONFIG_HOME:-$HOME/.config}/zorvix/zorvix.conf"
    fi
}

zorvix_local_dir() { echo "${XDG_DATA_HOME:-$HOME/.local/share}/zorvix/mariadb"; }

zorvix_require_home() {
    if [[ -z ${HOME:-} && ( -z ${XDG_DATA_HOME:-} || -z ${XDG_CONFIG_HOME:-}${ZORVIX_CONFIG:-} ) ]]; then
        echo "HOME is not set: cannot find the configuration and data folders." >&2
        return 1
    fi
}

# The root login of the local server, through its socket only.
zorvix_local_root() {
    local dir=$1
    shift
    mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot "$@"
}

zorvix_local_running() {
    local dir=$1
    [[ -S $dir/mysqld.sock ]] || return 1
    zorvix_local_root "$dir" -e "SELECT 1" >/dev/null 2>&1
}

# Starts the server in a session of its own, so that it outlives the program and a Ctrl-C in the terminal.
zorvix_local_start() {
    local dir=$1 port=$2 root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    setsid bash -c 'source "$1/scripts/mariadb.sh" && zorvix_db_start "$2" "$3"' _ "$root" "$dir" "$port" \
        </dev/null
}

zorvix_password() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24; }

# Sets up the server, the database, the logins, the maker's tables and the demo data, and writes the
# configuration (mode 0600). The passwords are written to the configuration only.
zorvix_local_setup() {
    local root=$1 config=$2 dir=$3
    local port user_pw admin_pw host
    mkdir -p "$dir"
    chmod 700 "$dir" "$(dirname "$dir")"
    if zorvix_local_running "$dir"; then
        port=$(cat "$dir/port")
    else
        port=$(zorvix_free_port 3306)
        echo "Setting up the local Zorvix database in $dir (port $port)..."
        zorvix_local_start "$dir" "$port"
    fi
    echo "$port" >"$dir/port"

    user_pw=$(zorvix_password)
    admin_pw=$(zorvix_password)
    host=$(hostname 2>/dev/null || echo localhost)
    # Only the owner reaches the server as root (through the socket in a private folder); the program's two
    # logins reach the database over 127.0.0.1.
    zorvix_local_root "$dir" <<SQL
DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1', 'root'@'$host', ''@'localhost', ''@'$host';
CREATE DATABASE IF NOT EXISTS zorvix CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE USER IF NOT EXISTS 'zorvix'@'127.0.0.1';
ALTER USER 'zorvix'@'127.0.0.1' IDENTIFIED BY '$user_pw';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER ON zorvix.* TO 'zorvix'@'127.0.0.1';
CREATE USER IF NOT EXISTS 'zorvixadmin'@'127.0.0.1';
ALTER USER 'zorvixadmin'@'127.0.0.1' IDENTIFIED BY '$admin_pw';
GRANT ALL PRIVILEGES ON zorvix.* TO 'zorvixadmin'@'127.0.0.1';
FLUSH PRIVILEGES;
SQL
    zorvix_local_root "$dir" zorvix <"$root/scripts/maker-tables.sql"

    mkdir -p "$(dirname "$config")"
    local tmp
    tmp=$(umask 077 && mktemp "$config.XXXXXX")
    cat >"$tmp" <<CONF
[database]
host=127.0.0.1
port=$port
name=zorvix
user=zorvix
password=$user_pw
admin_user=zorvixadmin
admin_password=$admin_pw

[operator]
id=BM
planner=true

[admin]
account=

[links]
download=https://example.org/zorvix/download
support_mail=support@example.org
badge=https://www.qt.io/
CONF
    chmod 600 "$tmp"

    # The demo data set, with its months filled in for today, stored as the import command stores it.
    # A copy of the filled file stays next to the server for a later import from the program.
    local rc=0
    "$root/build/zorvix-load" --config "$tmp" --template --write "$(dirname "$dir")/demo-data.txt" \
        "$root/data/demo-template.txt" || rc=$?
    if [[ $rc -ne 0 && $rc -ne 3 && $rc -ne 4 ]]; then
        rm -f "$tmp"
        echo "Loading the demo data set failed." >&2
        return 1
    fi
    [[ $rc -eq 3 ]] && echo "The local database holds operators already; they were kept."
    mv "$tmp" "$config"
    echo "Configuration written to $config (operator BM, planner)."
}

# On later runs: starts the local server again when the configuration points at it and it is not running.
zorvix_local_ensure() {
    local config=$1 dir=$2 port want
    [[ -d $dir/data/mysql && -f $dir/port ]] || return 0
    port=$(cat "$dir/port")
    grep -qx "port=$port" "$config" 2>/dev/null && grep -qx "host=127.0.0.1" "$config" || return 0
    zorvix_local_running "$dir" && return 0
    # A server that ended without cleaning up leaves its pid file behind.
    if [[ -f $dir/mysqld.pid ]] && ! kill -0 "$(cat "$dir/mysqld.pid")" 2>/dev/null; then rm -f "$dir/mysqld.pid"; fi
    want=$(zorvix_free_port "$port")
    if [[ $want != "$port" ]]; then
        # Someone else took the port meanwhile: move to another one and tell the configuration.
        sed -i "s/^port=$port\$/port=$want/" "$config"
        echo "$want" >"$dir/port"
    fi
    echo "Starting the local Zorvix database (port $want)..."
    zorvix_local_start "$dir" "$want"
}
