# Sourced: starts and stops a private MariaDB server on 127.0.0.1 in a folder of its own.

zorvix_free_port() {
    python3 - "$@" <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket, sys
prefer = int(sys.argv[1]) if len(sys.argv) > 1 else 0
for port in ([prefer] if prefer else []) + [0]:
    s = socket.socket()
    # As the server binds it: connections of a server that just ended (TIME_WAIT) do not count as taking the port.
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("127.0.0.1", port)); print(s.getsockname()[1]); break
    except OSError:
        pass
    finally:
        s.close()
PY
}

zorvix_mariadbd() {
    for c in mariadbd /usr/sbin/mariadbd mysqld /usr/sbin/mysqld; do
        command -v "$c" >/dev/null && { command -v "$c"; return; }
    done
}

# zorvix_db_tls DIR: a self-signed certificate for the server in DIR/tls (made once): ca.pem is the
# certificate a client checks the server against (it names 127.0.0.1 and localhost), key.pem its key.
# Prints nothing and fails quietly when openssl is missing; the server then offers no TLS.
zorvix_db_tls() {
    local dir=$1/tls
    [[ -s $dir/ca.pem && -s $dir/key.pem ]] && return 0
    command -v openssl >/dev/null || return 1
    mkdir -p "$dir" && chmod 700 "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Zorvix local database" \
        -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -addext "basicConstraints=critical,CA:TRUE" \
        -keyout "$dir/key.pem" -out "$dir/ca.pem" >/dev/null 2>&1 || { rm -f "$dir/key.pem" "$dir/ca.pem"; return 1; }
    chmod 600 "$dir/key.pem"
}

# zorvix_db_start DIR PORT [OPTION...]: initialises DIR when new and starts the server; the root login works
# through the socket DIR/mysqld.sock and through TCP on 127.0.0.1:PORT. The server offers TLS with the
# certificate of zorvix_db_tls (DIR/tls/ca.pem) when openssl could make one. Further options go to the server
# (and to its initialisation), such as --lower-case-table-names=1 for a test.
zorvix_db_start() {
    local dir=$1 port=$2 user tls=()
    local extra=("${@:3}")
    user=$(id -un)
    # A folder of its own for temporary files: a server that starts removes every "#sql" file of its temporary
    # folder, which in a shared /tmp would be the temporary tables of the other servers running meanwhile.
    mkdir -p "$dir/tmp"
    if [[ ! -d $dir/data/mysql ]]; then
        mariadb-install-db --no-defaults --datadir="$dir/data" --user="$user" --auth-root-authentication-method=normal \
            --skip-test-db --tmpdir="$dir/tmp" "${extra[@]}" >"$dir/install.log" 2>&1 ||
            { cat "$dir/install.log" >&2; return 1; }
    fi
    if zorvix_db_tls "$dir"; then
        tls=(--ssl-cert="$dir/tls/ca.pem" --ssl-key="$dir/tls/key.pem" --ssl-ca="$dir/tls/ca.pem")
    fi
    "$(zorvix_mariadbd)" --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --port="$port" \
        --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" --user="$user" --skip-name-resolve \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci --log-error="$dir/error.log" \
        --innodb-buffer-pool-size=64M --skip-log-bin --tmpdir="$dir/tmp" "${tls[@]}" "${extra[@]}" >/dev/null 2>&1 &
    local server=$!
    # Until it answers, however long a busy machine takes, or until it has ended (two minutes at most).
    for _ in $(seq 1 240); do
        mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e "SELECT 1" >/dev/null 2>&1 && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.5
    done
    echo "The database server did not start:" >&2
    tail -n 20 "$dir/error.log" >&2
    return 1
}

zorvix_db_stop() {
    local dir=$1
    [[ -f $dir/mysqld.pid ]] || return 0
    local pid
    pid=$(cat "$dir/mysqld.pid")
    kill "$pid" 2>/dev/null
    # Until it has ended; one that has not after two minutes is ended at once.
    for _ in $(seq 1 480); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null || true
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.25; done
}
