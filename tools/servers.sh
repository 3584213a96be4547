#!/usr/bin/env bash
# Starts or stops throwaway MariaDB and PostgreSQL servers on 127.0.0.1 for the tests.
#   tools/servers.sh start DIR   -> writes DIR/env with the variables the tests read
#   tools/servers.sh stop DIR
set -euo pipefail
cmd=$1; dir=$2
free_port() {
    # Several test runs may share a machine: ask the kernel for a port nobody listens on.
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
MY_PORT=${TAVRINO_MY_PORT:-$(free_port)}
# A second MariaDB that folds the case of names, as a server set up on Windows (lower_case_table_names=1) does.
MY_FOLDED_PORT=${TAVRINO_MY_FOLDED_PORT:-$(free_port)}
PG_PORT=${TAVRINO_PG_PORT:-$(free_port)}
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

# start_mariadb FOLDER PORT [OPTION...]: a server of its own in DIR/FOLDER; the options go to mariadbd.
start_mariadb() {
    local d=$dir/$1 port=$2
    shift 2
    rm -rf "$d"; mkdir -p "$d"
    mariadb-install-db --user=root --datadir="$d/data" \
        --auth-root-authentication-method=socket --skip-test-db > "$d/install.log" 2>&1
    mariadbd --no-defaults --user=root --datadir="$d/data" --socket="$d/mysqld.sock" \
        --port="$port" --bind-address=127.0.0.1 --pid-file="$d/mysqld.pid" \
        --log-error="$d/error.log" --character-set-server=utf8mb4 --collation-server=utf8mb4_czech_ci \
        --sql-mode=STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION \
        --skip-log-bin --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=0 \
        --max-connections=500 "$@" > /dev/null 2>&1 &
    for _ in $(seq 1 300); do
        mariadb-admin --no-defaults --socket="$d/mysqld.sock" -uroot ping > /dev/null 2>&1 && break
        sleep 0.1
    done
    mariadb --no-defaults --socket="$d/mysqld.sock" -uroot <<SQL
CREATE DATABASE filmy CHARACTER SET utf8mb4 COLLATE utf8mb4_czech_ci;
CREATE USER 'film'@'127.0.0.1' IDENTIFIED BY 'heslo';
CREATE USER 'film'@'localhost' IDENTIFIED BY 'heslo';
GRANT ALL PRIVILEGES ON *.* TO 'film'@'127.0.0.1', 'film'@'localhost';
SQL
}

start_postgres() {
    local d=$dir/postgres
    rm -rf "$d"; mkdir -p "$d"; chown postgres:postgres "$d"
    runuser -u postgres -- "$PG_BIN/initdb" -D "$d/data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=scram-sha-256 > "$d/initdb.log"
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$d/data" -l "$d/server.log" -w \
        -o "-p $PG_PORT -k $d -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300 -c log_lock_waits=on" start > /dev/null
    psql -v ON_ERROR_STOP=1 -q -h "$d" -p "$PG_PORT" -U postgres <<SQL
CREATE ROLE film LOGIN CREATEDB PASSWORD 'heslo';
CREATE DATABASE filmy OWNER film ENCODING 'UTF8' TEMPLATE template0;
SQL
}

case "$cmd" in
start)
    mkdir -p "$dir"; chmod 755 "$dir"
    start_mariadb mariadb "$MY_PORT"
    start_mariadb mariadb-folded "$MY_FOLDED_PORT" --lower-case-table-names=1
    start_postgres
    cat > "$dir/env" <<ENV
export TAVRINO_MYSQL_HOST=127.0.0.1 TAVRINO_MYSQL_PORT=$MY_PORT TAVRINO_MYSQL_USER=film TAVRINO_MYSQL_PASSWORD=heslo TAVRINO_MYSQL_DATABASE=filmy
export TAVRINO_MYSQL_FOLDED_HOST=127.0.0.1 TAVRINO_MYSQL_FOLDED_PORT=$MY_FOLDED_PORT TAVRINO_MYSQL_FOLDED_USER=film TAVRINO_MYSQL_FOLDED_PASSWORD=heslo TAVRINO_MYSQL_FOLDED_DATABASE=filmy
export TAVRINO_PG_HOST=127.0.0.1 TAVRINO_PG_PORT=$PG_PORT TAVRINO_PG_USER=film TAVRINO_PG_PASSWORD=heslo TAVRINO_PG_DATABASE=filmy
ENV
    ;;
stop)
    for d in "$dir/mariadb" "$dir/mariadb-folded"; do
        if [ -S "$d/mysqld.sock" ]; then
            mariadb-admin --no-defaults --socket="$d/mysqld.sock" -uroot shutdown > /dev/null 2>&1 || true
        fi
    done
    if [ -d "$dir/postgres/data" ]; then
        runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/postgres/data" -m fast -w stop > /dev/null 2>&1 || true
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
