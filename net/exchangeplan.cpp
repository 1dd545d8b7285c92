/*
 * Builds the ordered exchange lists that a device session runs for polling, downloading,
 * uploading, labelling, clearing errors and logging in, and turns answers that did not pass into
 * texts. Each SessionExchange carries its request, a step name used in error texts, optional
 * pauses, and, for reads, a take callback that decodes the payload and returns whether it was
 * accepted. The read callbacks share state through shared_ptr captures, so a later exchange sees
 * what an earlier one decoded. This makes the order of each list part of what the callbacks rely
 * on.
 */
#include "exchangeplan.h"

#include "configcodec.h"
#include "deviceprotocol.h"
#include "devicesession.h"

QList<SessionExchange> ExchangePlan::poll(std::shared_ptr<StatusInfo> status)
{
    // The channel states are decoded into this shared list, which the status callback then reads.
    // The states exchange must therefore stay ahead of the status exchange.
    auto channels = std::make_shared<QList<ChannelInfo>>();
    SessionExchange states;
    states.request = Request(Protocol::CmdChannelStates, Protocol::OpRead);
    states.step = QStringLiteral("channel states");
    states.take = [channels](const QByteArray &payload, int answerSize) {
        *channels = decodeChannelStates(payload, answerSize);
        // Returns true whatever the payload; answerSize is passed on to the decoder.
        return true;
    };
    SessionExchange state;
    state.request = Request(Protocol::CmdStatus, Protocol::OpRead);
    state.step = QStringLiteral("status");
    // Writes into the caller's StatusInfo, which the shared_ptr keeps alive until this callback
    // has run.
    state.take = [channels, status](const QByteArray &payload, int) {
        *status = decodeStatus(payload, *channels);
        return true;
    };
    return {states, state};
}

QList<SessionExchange> ExchangePlan::download(std::shared_ptr<DimmerConfig> config)
{
    QList<SessionExchange> exchanges;
    SessionExchange general;
    general.request = Request(Protocol::CmdConfig, Protocol::OpRead);
    general.step = QStringLiteral("general block");
    general.failureLog = QStringLiteral("no get config");
    general.take = [config](const QByteArray &payload, int) {
        return decodeGeneralBlock(payload, *config);
    };
    exchanges.append(general);

    // Scene replies accumulate here across all block exchanges and are decoded only once the last
    // block has arrived.
    auto scenes = std::make_shared<QByteArray>();
    // Blocks start at 0, ScenesPerBlock, 2*ScenesPerBlock and so on, staying below SceneCount.
    // Each request carries its first scene index in one byte.
    for (int first = 0; first < DimmerConfig::SceneCount; first += ConfigCodec::ScenesPerBlock) {
        SessionExchange block;
        block.request = Request(Protocol::CmdScenes, Protocol::OpRead, QByteArray(1, char(first)));
        block.pauseBeforeMs = DeviceSession::ScenePauseMs;
        // Steps are counted from 1: the block starting at scene 0 is "scene block 1".
        block.step = QStringLiteral("scene block %1").arg(first / ConfigCodec::ScenesPerBlock + 1);
        block.failureLog = QStringLiteral("no get scene");
        // True only for the block whose end reaches SceneCount.
        const bool last = first + ConfigCodec::ScenesPerBlock >= DimmerConfig::SceneCount;
        block.take = [config, scenes, last](const QByteArray &payload, int) {
            // Each reply must be one whole block: a short one followed by a
            // long one adds up right but puts every later scene out of place.
            if (payload.size() != ConfigCodec::SceneReplySize)
                return false;
            scenes->append(payload);
            // Earlier blocks only collect their payload and return true. The last block returns
            // the result of decodeScenes on all the gathered bytes.
            return !last || decodeScenes(*scenes, *config);
        };
        exchanges.append(block);
    }

    // The program request carries the first index of the last scene block.
    SessionExchange program;
    program.request = Request(Protocol::CmdProgram, Protocol::OpRead, QByteArray(1, char(96)));
    program.pauseBeforeMs = DeviceSession::BlockPauseMs;
    program.step = QStringLiteral("program");
    program.failureLog = QStringLiteral("no get program scenes");
    program.take = [config](const QByteArray &payload, int) {
        return decodeProgramBlock(payload, *config);
    };
    exchanges.append(program);

    // One read for each curve index 0..CurveCount-1, each decoded into that index of the record.
    for (int index = 0; index < DimmerConfig::CurveCount; ++index) {
        SessionExchange curve;
        curve.request = Request(Protocol::CmdCurve, Protocol::OpRead, QByteArray(1, char(index)));
        curve.pauseBeforeMs = DeviceSession::BlockPauseMs;
        curve.step = QStringLiteral("curve %1").arg(index);
        curve.failureLog = QStringLiteral("no get curves");
        curve.take = [config, index](const QByteArray &payload, int) {
            return decodeCurveBlock(payload, index, *config);
        };
        exchanges.append(curve);
    }
    return exchanges;
}

QList<SessionExchange> ExchangePlan::upload(const DimmerConfig &config)
{
    // Write order: every scene block, then the program, then each curve, and the general block
    // last. Only the general block has no pause after it.
    QList<SessionExchange> exchanges;
    const auto write = [&exchanges](quint8 command, const QByteArray &payload, const QString &step,
                                    int pauseAfterMs) {
        SessionExchange exchange;
        exchange.request = Request(command, Protocol::OpWrite, payload);
        // Writes expect the acknowledgement command instead of an echo of the request;
        // answerProblem checks the first byte against it.
        exchange.acknowledged = true;
        exchange.pauseAfterMs = pauseAfterMs;
        exchange.step = step;
        exchange.failureLog = QStringLiteral("not sent \"%1\"").arg(step);
        exchanges.append(exchange);
    };
    const QList<QByteArray> sceneBlocks = encodeSceneBlocks(config);
    // Block k is labelled with scenes k*ScenesPerBlock to k*ScenesPerBlock+ScenesPerBlock-1.
    for (int k = 0; k < sceneBlocks.size(); ++k) {
        const int first = k * ConfigCodec::ScenesPerBlock;
        write(Protocol::CmdScenes, sceneBlocks.at(k),
              QStringLiteral("scene block %1 (scenes %2..%3)")
                  .arg(k + 1)
                  .arg(first)
                  .arg(first + ConfigCodec::ScenesPerBlock - 1),
              DeviceSession::BlockPauseMs);
    }
    write(Protocol::CmdProgram, encodeProgramBlock(config), QStringLiteral("program"),
          DeviceSession::BlockPauseMs);
    // The count follows config.curves.size(), not CurveCount, so the number of curve writes
    // depends on the record being sent.
    for (int index = 0; index < config.curves.size(); ++index)
        write(Protocol::CmdCurve, encodeCurveBlock(config, index),
              QStringLiteral("curve %1").arg(index), DeviceSession::BlockPauseMs);
    write(Protocol::CmdConfig, encodeGeneralBlock(config), QStringLiteral("general block"), 0);
    return exchanges;
}

SessionExchange ExchangePlan::writeLabel(const QString &label)
{
    SessionExchange exchange;
    exchange.request = Request(Protocol::CmdLabel, Protocol::OpWrite, labelPayload(label));
    exchange.acknowledged = true;
    exchange.step = QStringLiteral("label");
    return exchange;
}

SessionExchange ExchangePlan::clearErrors()
{
    SessionExchange exchange;
    exchange.request = Request(Protocol::CmdClearErrors, Protocol::OpWrite);
    exchange.acknowledged = true;
    exchange.step = QStringLiteral("clear errors");
    return exchange;
}

bool ExchangePlan::logIn(const QString &password, SessionExchange &exchange)
{
    // The flags and step are set before the request is built. On false the caller keeps them,
    // while exchange.request is left untouched.
    Request request;
    exchange.acknowledged = true;
    exchange.login = true;
    exchange.step = QStringLiteral("log-in");
    if (!logInRequest(password, request))
        return false;
    exchange.request = request;
    return true;
}

// ---------------------------------------------------------------------------
// Judging the answers. The texts go out under the session's name
// (DeviceSession::tr): the translations know them by it.

bool ExchangePlan::isRefusal(const QByteArray &answer, quint8 command)
{
    // A refusal is exactly a bare header: its length field also says HeaderSize and its operation
    // byte is OpRefused. Any longer answer is no refusal.
    if (answer.size() != Protocol::HeaderSize ||
        announcedFrameLength(answer) != Protocol::HeaderSize ||
        quint8(answer.at(1)) != Protocol::OpRefused)
        return false;
    const quint8 answered = quint8(answer.at(0));
    // The refused frame may echo the command it answers or carry the acknowledgement command.
    return answered == command || answered == Protocol::CmdAck;
}

QString ExchangePlan::loginFailure(const QByteArray &answer, const QString &reason, bool timedOut,
                                   bool &refused)
{
    // Counts as a wrong password only when there is no transport reason. `refused` is assigned on
    // every call, before any return.
    refused = reason.isEmpty() && isRefusal(answer, Protocol::CmdLogIn);
    if (refused)
        return DeviceSession::tr("wrong password");
    // A timeout with nothing received reads as silence. An ended connection reports its own
    // reason; anything else that came is called invalid.
    if (timedOut && answer.isEmpty())
        return DeviceSession::tr("no answer to the log-in");
    if (!reason.isEmpty() && answer.isEmpty())
        return reason; // the connection ended, or the request did not leave
    return DeviceSession::tr("not a valid answer to the log-in");
}

QString ExchangePlan::answerProblem(const SessionExchange &exchange, const QByteArray &answer,
                                    bool complete)
{
    // Acknowledged writes must answer with CmdAck, reads with their own command byte.
    const quint8 expected =
        exchange.acknowledged ? quint8(Protocol::CmdAck) : exchange.request.command;
    // The refusal test comes first, so a refused bare header is not reported as a wrong command.
    if (isRefusal(answer, exchange.request.command))
        return DeviceSession::tr("refused by the dimmer");
    if (answer.size() < Protocol::HeaderSize)
        return DeviceSession::tr("not a valid answer");
    if (quint8(answer.at(0)) != expected)
        return DeviceSession::tr("not a valid answer (command %1 instead of %2)")
            .arg(quint8(answer.at(0)))
            .arg(expected);
    const int announced = announcedFrameLength(answer);
    // Reports a mismatch such as a length field of 20 when 12 bytes came, or an answer still
    // marked incomplete.
    if (!complete || announced != answer.size())
        return DeviceSession::tr("not a valid answer (length field %1, %2 bytes came)")
            .arg(announced)
            .arg(answer.size());
    // Reached when header, command and length all check out, so the answer's content is what
    // failed.
    return DeviceSession::tr("not a valid answer");
}
